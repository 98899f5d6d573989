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

inline constexpr int GLYPH_WIDTH = 20;
inline constexpr int GLYPH_HEIGHT = 18;
inline constexpr std::size_t LINE_CHARS = 16;   // one line fills the 320-pixel width
inline constexpr int TEXT_BLOCK_PITCH = 17;     // rows from one line of a block to the next
inline constexpr std::size_t GLYPH_COUNT = 91;  // character codes 0..90

// Offset y * 320 + x of a cell's top-left pixel in the bitmap.
constexpr std::uint16_t font_cell(int x, int y) { return static_cast<std::uint16_t>(y * 320 + x); }

struct BlockFont {
    const std::array<std::uint8_t, BLOCK_FONT_BITMAP_SIZE>& bitmap;
    std::array<std::uint16_t, GLYPH_COUNT> glyphs;  // cell offset of each character code
};

// Codes without a glyph of their own use the block in the bitmap's top-left corner. The digits
// and the parentheses point at blocks that hold no glyph of theirs; no text uses them.
inline constexpr std::array<std::uint16_t, GLYPH_COUNT> GLYPH_TABLE = [] {
    std::array<std::uint16_t, GLYPH_COUNT> table{};
    auto glyph = [&table](char code, int x, int y) { table[static_cast<std::size_t>(code)] = font_cell(x, y); };
    glyph(' ', 186, 69);
    glyph('(', 272, 19);
    glyph(')', 288, 19);
    glyph('.', 201, 70);
    glyph('0', 256, 36);
    for (int digit = 1; digit <= 9; ++digit) glyph(static_cast<char>('0' + digit), 112 + 16 * (digit - 1), 36);
    glyph(':', 234, 71);
    glyph('A', 3, 6);
    glyph('B', 35, 6);
    glyph('C', 68, 6);
    glyph('D', 100, 6);
    glyph('E', 134, 6);
    glyph('F', 167, 6);
    glyph('G', 197, 6);
    glyph('H', 231, 6);
    glyph('I', 265, 6);
    glyph('J', 296, 6);
    glyph('K', 5, 37);
    glyph('L', 39, 37);
    glyph('M', 70, 37);
    glyph('N', 103, 37);
    glyph('O', 134, 37);
    glyph('P', 168, 37);
    glyph('Q', 200, 39);  // two rows lower than its neighbours, to take in the tail
    glyph('R', 233, 37);
    glyph('S', 266, 37);
    glyph('T', 297, 37);
    glyph('U', 5, 70);
    glyph('V', 37, 70);
    glyph('W', 70, 70);
    glyph('X', 104, 70);
    glyph('Y', 135, 70);
    glyph('Z', 169, 70);
    return table;
}();

extern const BlockFont BLOCK_FONT;

// The font's 17 greys (R = G = B, 6-bit), for DAC entries 0..16; entry 9 is black like entry 0.
inline constexpr std::array<std::uint8_t, 17 * 3> FONT_PALETTE = [] {
    constexpr std::array<std::uint8_t, 17> levels = {0, 6, 10, 12, 14, 18, 20, 22, 26, 0, 28, 30, 36, 42, 53, 61, 63};
    std::array<std::uint8_t, 17 * 3> palette{};
    for (std::size_t entry = 0; entry < levels.size(); ++entry)
        palette[3 * entry] = palette[3 * entry + 1] = palette[3 * entry + 2] = levels[entry];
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

inline constexpr Text<8> CLOSING_TEXT =
    make_text(" NOT ORIGINAL   ", " NOT DESIGNED   ", " NOT EXCEPTIONAL", " NOT POWERFUL   ", " NOT HUGE       ",
              "      ...       ", " BUT IT IS ONLY ", " OUR FIRST DEMO ");

// Puts FONT_PALETTE into DAC entries 0..16; the other entries keep their colours.
void set_font_palette();

// Draws 16 cells side by side from frame offset y * 320 + x, each replacing the 20 x 18 pixels
// under it, background included. Rows below the bottom of the frame are not drawn.
void draw_text_line(Frame destination, std::uint16_t offset, std::span<const char, LINE_CHARS> line);

// Draws the first `lines` lines of a text, line k at offset + k * 17 * 320: each line's blank top
// row covers the bottom row of the line above.
void draw_text_block(Frame destination, std::uint16_t offset, std::span<const char> text, int lines);
