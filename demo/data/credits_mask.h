// The credits mask as a run-length stream: three lines of role, colon and name in pixels 11 on
// a background of 0, 320 x 200, no run crossing a row end. Made by tools/credits_mask; how the
// program decodes and shows it is below, so that the generator lays the lines out to match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

extern const std::span<const std::uint8_t> CREDITS_RLE;

// The program decodes the stream into the PictureBuffer from offset 768 on (the first byte of
// its image) and stops after the item that brings the write offset to 64000 or beyond, so the
// stream needs to carry only the first 64000 - 768 bytes of the image.
inline constexpr std::size_t CREDITS_DECODE_START = 768;
inline constexpr std::size_t CREDITS_DECODE_LIMIT = 64000;

// Each credit line is shown through a band of the mask from its first row on; only the band's
// first 34 rows reach the Screen, so a line's letters must lie within them.
inline constexpr std::array<int, 3> CREDITS_BAND_FIRST_ROWS = {3, 42, 81};
inline constexpr int CREDITS_SHOWN_ROWS = 34;
