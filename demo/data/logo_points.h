// The group's name as a pen would write it in outline letters: 414 points (x, y, z) with y
// growing toward the top of the letters and z = 0. Made by tools/logo_points.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct LogoPoint {
    std::int16_t x;
    std::int16_t y;
    std::int16_t z;
};
static_assert(sizeof(LogoPoint) == 6, "stored as x, y, z one after the other");

inline constexpr std::size_t LOGO_POINT_COUNT = 414;

extern const std::array<LogoPoint, LOGO_POINT_COUNT> LOGO_POINTS;
