// The block font of the greetings and the closing text: 20 x 18 cells of anti-aliased serif
// capitals, copied opaquely into a frame, lines of 16 characters.
#pragma once

#include "demo/data/block_font_bitmap.h"
#include "demo/video/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

inline constexpr int GLYPH_WIDTH = BLOCK_FONT_CELL_WIDTH;
inline constexpr int GLYPH_HEIGHT = BLOCK_FONT_CELL_HEIGHT;
inline constexpr std::size_t LINE_CHARS = 16;   // one line fills the 320-pixel width
inline constexpr int TEXT_BLOCK_PITCH = 17;     // rows from one line of a block to the next
inline constexpr std::size_t GLYPH_COUNT = 91;  // character codes 0..90

// Offset y * 320 + x of a cell's top-left pixel in the bitmap.
constexpr std::uint16_t font_cell(int x, int y) {
    return static_cast<std::uint16_t>(y * static_cast<int>(BLOCK_FONT_BITMAP_WIDTH) + x);
}

struct BlockFont {
    const std::array<std::uint8_t, BLOCK_FONT_BITMAP_SIZE>& bitmap;
    std::array<std::uint16_t, GLYPH_COUNT> glyphs;  // cell offset of each character code
};

// Codes without a cell of their own use the block in the bitmap's top-left corner.
inline constexpr std::array<std::uint16_t, GLYPH_COUNT> GLYPH_TABLE = [] {
    std::array<std::uint16_t, GLYPH_COUNT> table{};
    for (const BlockFontCell& cell : BLOCK_FONT_CELLS)
        table[static_cast<std::size_t>(cell.character)] = font_cell(cell.x, cell.y);
    return table;
}();

extern const BlockFont BLOCK_FONT;

// The font's 17 greys (R = G = B, 6-bit), for DAC entries 0..16.
inline constexpr std::array<std::uint8_t, BLOCK_FONT_GREYS.size()* 3> FONT_PALETTE = [] {
    std::array<std::uint8_t, BLOCK_FONT_GREYS.size() * 3> palette{};
    for (std::size_t entry = 0; entry < BLOCK_FONT_GREYS.size(); ++entry)
        palette[3 * entry] = palette[3 * entry + 1] = palette[3 * entry + 2] = BLOCK_FONT_GREYS[entry];
    return palette;
}();

// A text: lines of 16 character codes stored back to back, no terminators.
template <std::size_t LINES>
using Text = std::array<char, LINES * LINE_CHARS>;

// Line k of a text.
constexpr std::span<const char, LINE_CHARS> text_line(std::span<const char> text, std::size_t k) {
    return text.subspan(k * LINE_CHARS).first<LINE_CHARS>();
}

// Joins string literals of exactly 16 characters into a text; any other length does not compile.
template <typename... Lines>
requires(std::is_same_v<Lines, char[LINE_CHARS + 1]>&&...) consteval Text<sizeof...(Lines)> make_text(
    const Lines&... lines) {
    Text<sizeof...(Lines)> text{};
    std::size_t at = 0;
    for (const char* line : {static_cast<const char*>(lines)...})
        for (std::size_t c = 0; c < LINE_CHARS; ++c) text[at++] = line[c];
    return text;
}

// Puts FONT_PALETTE into DAC entries 0..16; the other entries keep their colours.
void set_font_palette();

// Draws 16 cells side by side from frame offset y * 320 + x, each replacing the 20 x 18 pixels
// under it, background included. Rows below the bottom of the frame are not drawn.
void draw_text_line(Frame destination, std::uint16_t offset, std::span<const char, LINE_CHARS> line);

// Draws the first `lines` lines of a text, line k at offset + k * 17 * 320: each line's blank top
// row covers the bottom row of the line above.
void draw_text_block(Frame destination, std::uint16_t offset, std::span<const char> text, int lines);
