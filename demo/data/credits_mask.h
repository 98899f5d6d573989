// The credits mask as a run-length stream: three lines of role, colon and name in pixels 11 on
// a background of 0, 320 x 200, no run crossing a row end. Made by tools/credits_mask.
#pragma once

#include <cstdint>
#include <span>

extern const std::span<const std::uint8_t> CREDITS_RLE;
