// The block font's bitmap: 320 x 100 pixels (pixel (x, y) at 320 y + x) of serif capitals in grey
// levels 0..15 of the font palette, each glyph in its 20 x 18 cell. Made by tools/block_font.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t BLOCK_FONT_BITMAP_WIDTH = 320;
inline constexpr std::size_t BLOCK_FONT_BITMAP_HEIGHT = 100;
inline constexpr std::size_t BLOCK_FONT_BITMAP_SIZE = BLOCK_FONT_BITMAP_WIDTH * BLOCK_FONT_BITMAP_HEIGHT;

extern const std::array<std::uint8_t, BLOCK_FONT_BITMAP_SIZE> BLOCK_FONT_BITMAP;
