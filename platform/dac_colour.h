// How a display shows the DAC's 6-bit colour components in 8 bits: c becomes (c << 2) | (c >> 4),
// so 0 stays 0 and 63 becomes 255. Only the low 6 bits of a component count, as in the DAC.
#pragma once

#include <cstdint>

namespace pc {

constexpr std::uint8_t widen_dac_component(std::uint8_t c) {
    c &= 0x3F;
    return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}

// R, G, B of 6 bits each as one 0x00RRGGBB pixel.
constexpr std::uint32_t widen_dac_colour(const std::uint8_t* rgb) {
    return std::uint32_t{widen_dac_component(rgb[0])} << 16 | std::uint32_t{widen_dac_component(rgb[1])} << 8 |
           widen_dac_component(rgb[2]);
}

}  // namespace pc
