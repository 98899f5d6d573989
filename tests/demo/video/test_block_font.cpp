// The block font: its glyph table, its bitmap's cells and the opaque text blits.
#include "demo/video/block_font.h"

#include "platform/vga.h"
#include "tests/demo/support/headless_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace {

constexpr std::uint8_t GROUND = 0x77;  // what the frame holds before a line is drawn

std::uint8_t bitmap_at(int x, int y) { return BLOCK_FONT_BITMAP[static_cast<std::size_t>(y * 320 + x)]; }

struct Cell {
    int x, y;
};

// The cells of the characters that have glyphs, and the blocks the digits and brackets point at.
const std::map<char, Cell> CELLS = {
    {'A', {3, 6}},    {'B', {35, 6}},   {'C', {68, 6}},   {'D', {100, 6}},  {'E', {134, 6}},  {'F', {167, 6}},
    {'G', {197, 6}},  {'H', {231, 6}},  {'I', {265, 6}},  {'J', {296, 6}},  {'K', {5, 37}},   {'L', {39, 37}},
    {'M', {70, 37}},  {'N', {103, 37}}, {'O', {134, 37}}, {'P', {168, 37}}, {'Q', {200, 39}}, {'R', {233, 37}},
    {'S', {266, 37}}, {'T', {297, 37}}, {'U', {5, 70}},   {'V', {37, 70}},  {'W', {70, 70}},  {'X', {104, 70}},
    {'Y', {135, 70}}, {'Z', {169, 70}}, {' ', {186, 69}}, {'.', {201, 70}}, {':', {234, 71}}, {'1', {112, 36}},
    {'2', {128, 36}}, {'3', {144, 36}}, {'4', {160, 36}}, {'5', {176, 36}}, {'6', {192, 36}}, {'7', {208, 36}},
    {'8', {224, 36}}, {'9', {240, 36}}, {'0', {256, 36}}, {'(', {272, 19}}, {')', {288, 19}},
};

TEST(BlockFont, GlyphTableHoldsEveryCellAndZeroElsewhere) {
    for (int code = 0; code < static_cast<int>(GLYPH_COUNT); ++code) {
        const auto cell = CELLS.find(static_cast<char>(code));
        const int expected = cell == CELLS.end() ? 0 : cell->second.y * 320 + cell->second.x;
        EXPECT_EQ(BLOCK_FONT.glyphs[static_cast<std::size_t>(code)], expected) << "code " << code;
    }
}

// Letters stand on their cell's bottom row below a blank top row (Q's cell starts at its bowl),
// flat tops on row 2; strokes are white with grey edges, never the second black (9).
TEST(BlockFont, BitmapGlyphsFillTheirCells) {
    auto row_has_ink = [](Cell cell, int row) {
        for (int x = 0; x < GLYPH_WIDTH; ++x)
            if (bitmap_at(cell.x + x, cell.y + row) != 0) return true;
        return false;
    };
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        SCOPED_TRACE(letter);
        const Cell cell = CELLS.at(letter);
        EXPECT_EQ(row_has_ink(cell, 0), letter == 'Q');
        EXPECT_TRUE(row_has_ink(cell, 2));
        EXPECT_TRUE(row_has_ink(cell, GLYPH_HEIGHT - 1));
        if (std::string_view("CGOQS").find(letter) == std::string_view::npos) {
            EXPECT_FALSE(row_has_ink(cell, 1));
        }
        bool white = false;
        for (int y = 0; y < GLYPH_HEIGHT; ++y)
            for (int x = 0; x < GLYPH_WIDTH; ++x) white |= bitmap_at(cell.x + x, cell.y + y) == 15;
        EXPECT_TRUE(white);
    }
    for (int y = 0; y < GLYPH_HEIGHT; ++y)
        for (int x = 0; x < GLYPH_WIDTH; ++x) ASSERT_EQ(bitmap_at(186 + x, 69 + y), 0) << "space cell";
    EXPECT_TRUE(std::all_of(BLOCK_FONT_BITMAP.begin(), BLOCK_FONT_BITMAP.end(),
                            [](std::uint8_t level) { return level <= 15 && level != 9; }));
}

TEST(BlockFont, ClosingTextIsTheEightLines) {
    const std::string_view text(CLOSING_TEXT.data(), CLOSING_TEXT.size());
    EXPECT_EQ(text,
              " NOT ORIGINAL    NOT DESIGNED    NOT EXCEPTIONAL NOT POWERFUL    NOT HUGE       "
              "      ...        BUT IT IS ONLY  OUR FIRST DEMO ");
}

// A frame with a guard band after it, to catch writes past the last row.
struct GuardedFrame {
    static constexpr std::size_t GUARD = 320 * GLYPH_HEIGHT;
    std::array<std::uint8_t, FRAME_SIZE + GUARD> bytes;
    GuardedFrame() { bytes.fill(GROUND); }
    Frame frame() { return Frame(bytes.data(), FRAME_SIZE); }
    std::uint8_t at(int x, int y) const { return bytes[static_cast<std::size_t>(y * 320 + x)]; }
    bool guard_untouched() const {
        return std::all_of(bytes.begin() + FRAME_SIZE, bytes.end(), [](std::uint8_t b) { return b == GROUND; });
    }
};

// What a cell of `line` shows at line pixel (x, row); codes without a glyph show the corner block.
std::uint8_t cell_pixel(std::string_view line, int x, int row) {
    const auto found = CELLS.find(line[static_cast<std::size_t>(x / GLYPH_WIDTH)]);
    const Cell cell = found == CELLS.end() ? Cell{0, 0} : found->second;
    return bitmap_at(cell.x + x % GLYPH_WIDTH, cell.y + row);
}

// Background pixels included; a line of spaces clears its band to colour 0 (the space cell is
// blank). Codes past the table (lower case, bytes above 127) draw the corner block, as unused
// codes inside it do.
TEST(BlockFont, LineReplacesItsWholeBand) {
    struct Case {
        std::string_view line;
        int top;
    };
    for (const Case& c : {Case{"                ", 50}, Case{" NOT EXCEPTIONAL", 0}, Case{"QUARTZ: JUDGE MY", 120},
                          Case{"[~\x7f\x80\xff"
                               "az!?@-/;\x01  ",
                               140}}) {
        SCOPED_TRACE(c.line);
        GuardedFrame target;
        draw_text_line(target.frame(), static_cast<std::uint16_t>(c.top * 320),
                       std::span<const char, 16>(c.line.data(), 16));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool in_band = y >= c.top && y < c.top + GLYPH_HEIGHT;
                ASSERT_EQ(target.at(x, y), in_band ? cell_pixel(c.line, x, y - c.top) : GROUND) << x << ", " << y;
            }
    }
}

// Each line's blank top row covers the foot row of the line above; the last keeps its feet.
TEST(BlockFont, ClosingTextBlockAtRow30) {
    GuardedFrame target;
    draw_text_block(target.frame(), 9600, CLOSING_TEXT, 8);
    const std::string_view text(CLOSING_TEXT.data(), CLOSING_TEXT.size());
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            std::uint8_t expected = GROUND;
            if (y >= 30 && y <= 166) {
                const int line = std::min((y - 30) / TEXT_BLOCK_PITCH, 7);
                expected = cell_pixel(text.substr(static_cast<std::size_t>(line) * 16, 16), x,
                                      y - 30 - line * TEXT_BLOCK_PITCH);
            }
            ASSERT_EQ(target.at(x, y), expected) << x << ", " << y;
        }
    }
    auto row_has_ink = [&](int y) {
        for (int x = 0; x < 320; ++x)
            if (target.at(x, y) != 0) return true;
        return false;
    };
    for (int line = 0; line < 7; ++line) EXPECT_FALSE(row_has_ink(47 + line * TEXT_BLOCK_PITCH)) << "line " << line + 1;
    EXPECT_TRUE(row_has_ink(166));
}

TEST(BlockFont, LinesAreCutAtTheBottomOfTheFrame) {
    for (int top : {182, 183, 190, 199}) {
        SCOPED_TRACE(top);
        GuardedFrame target;
        draw_text_line(target.frame(), static_cast<std::uint16_t>(top * 320), text_line(CLOSING_TEXT, 0));
        for (int y = top; y < 200; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_EQ(target.at(x, y), cell_pixel(" NOT ORIGINAL   ", x, y - top));
        EXPECT_TRUE(target.guard_untouched());
    }
    GuardedFrame target;
    draw_text_block(target.frame(), 150 * 320, CLOSING_TEXT, 8);
    EXPECT_TRUE(target.guard_untouched());
}

TEST(BlockFont, FontPaletteGoesToTheFirst17Entries) {
    start_headless_demo();
    const auto before = pc::vga().dac;
    set_font_palette();
    const auto& dac = pc::vga().dac;
    const std::array<int, 17> levels = {0, 6, 10, 12, 14, 18, 20, 22, 26, 0, 28, 30, 36, 42, 53, 61, 63};
    for (std::size_t entry = 0; entry < 17; ++entry)
        for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(dac[3 * entry + c], levels[entry]) << "entry " << entry;
    EXPECT_TRUE(std::equal(dac.begin() + 51, dac.end(), before.begin() + 51));
    pc::stop_machine();
}

}  // namespace
