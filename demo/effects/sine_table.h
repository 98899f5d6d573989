// The sine tables of the turning scenes: amplitude x sin(2 pi k / 256), rounded, for k = 0..319,
// so that the sine of an 8-bit angle k is entry k and its cosine entry k + 64.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

inline std::array<std::int16_t, 320> make_sine_table(double amplitude) {
    std::array<std::int16_t, 320> table{};
    for (std::size_t k = 0; k < table.size(); ++k)
        table[k] = static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2.0 * std::numbers::pi * static_cast<double>(k) / 256.0)));
    return table;
}
