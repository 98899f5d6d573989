// The block font's bitmap: 320 x 100 pixels (pixel (x, y) at 320 y + x) of serif capitals in grey
// levels 0..15 of the font palette, each glyph in its 20 x 18 cell. Made by tools/block_font;
// the cells and the greys below are what the generator draws to and the program reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t BLOCK_FONT_BITMAP_WIDTH = 320;
inline constexpr std::size_t BLOCK_FONT_BITMAP_HEIGHT = 100;
inline constexpr std::size_t BLOCK_FONT_BITMAP_SIZE = BLOCK_FONT_BITMAP_WIDTH * BLOCK_FONT_BITMAP_HEIGHT;

// The block a character copies, from the cell's top-left pixel.
inline constexpr int BLOCK_FONT_CELL_WIDTH = 20;
inline constexpr int BLOCK_FONT_CELL_HEIGHT = 18;

// The grey (R = G = B, 6-bit) of each font palette level. Level 9 is black like level 0, so the
// glyphs never use it; levels 1..15 are the ink, level 16 only the palette has.
inline constexpr std::array<std::uint8_t, 17> BLOCK_FONT_GREYS = {0, 6,  10, 12, 14, 18, 20, 22, 26,
                                                                  0, 28, 30, 36, 42, 53, 61, 63};
inline constexpr int BLOCK_FONT_BRIGHTEST_INK = 15;

struct BlockFontCell {
    char character;
    int x;  // the cell's top-left pixel in the bitmap
    int y;
};

// The cells the program looks characters up in. Cells overlap their neighbours: the space's cell
// takes in the right edge of Z and the left of the full stop, so ink must stay clear of it. The
// digits and the parentheses point at blocks that hold no glyph of theirs; no text uses them.
// The Q cell sits two rows lower than its neighbours, to take in the tail.
inline constexpr auto BLOCK_FONT_CELLS = std::to_array<BlockFontCell>({
    {' ', 186, 69}, {'(', 272, 19}, {')', 288, 19}, {'.', 201, 70}, {'0', 256, 36}, {'1', 112, 36}, {'2', 128, 36},
    {'3', 144, 36}, {'4', 160, 36}, {'5', 176, 36}, {'6', 192, 36}, {'7', 208, 36}, {'8', 224, 36}, {'9', 240, 36},
    {':', 234, 71}, {'A', 3, 6},    {'B', 35, 6},   {'C', 68, 6},   {'D', 100, 6},  {'E', 134, 6},  {'F', 167, 6},
    {'G', 197, 6},  {'H', 231, 6},  {'I', 265, 6},  {'J', 296, 6},  {'K', 5, 37},   {'L', 39, 37},  {'M', 70, 37},
    {'N', 103, 37}, {'O', 134, 37}, {'P', 168, 37}, {'Q', 200, 39}, {'R', 233, 37}, {'S', 266, 37}, {'T', 297, 37},
    {'U', 5, 70},   {'V', 37, 70},  {'W', 70, 70},  {'X', 104, 70}, {'Y', 135, 70}, {'Z', 169, 70},
});

extern const std::array<std::uint8_t, BLOCK_FONT_BITMAP_SIZE> BLOCK_FONT_BITMAP;
