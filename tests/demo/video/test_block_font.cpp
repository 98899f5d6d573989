// The block font: its bitmap's cells, the opaque text blits and the font palette.
#include "demo/video/block_font.h"

#include "platform/vga.h"
#include "tests/demo/support/headless_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::uint8_t GROUND = 0x77;  // what the frame holds before a line is drawn

std::uint8_t bitmap_at(int x, int y) { return BLOCK_FONT_BITMAP[static_cast<std::size_t>(y * 320 + x)]; }

// The cell a character copies, from the cells the generator draws into; none for codes without one.
const BlockFontCell* cell_of(char character) {
    for (const BlockFontCell& cell : BLOCK_FONT_CELLS)
        if (cell.character == character) return &cell;
    return nullptr;
}

// Eight lines of sample text; only the first has a Q, whose cell has ink in its top row.
constexpr Text<8> SAMPLE = make_text(" THE QUICK BROWN", " FOX JUMPS OVER ", " THE LAZY DOG.  ", "PACK MY BOX WITH",
                                     "FIVE DOZEN JUGS:", "      ...       ", "  VOW   ZEPHYR  ", " WALTZ NYMPH    ");

// Letters stand on their cell's bottom row below a blank top row (Q's cell starts at its bowl),
// flat tops on row 2; strokes are white with grey edges, never the second black (9).
TEST(BlockFont, BitmapGlyphsFillTheirCells) {
    auto row_has_ink = [](BlockFontCell cell, int row) {
        for (int x = 0; x < GLYPH_WIDTH; ++x)
            if (bitmap_at(cell.x + x, cell.y + row) != 0) return true;
        return false;
    };
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        SCOPED_TRACE(letter);
        ASSERT_NE(cell_of(letter), nullptr);
        const BlockFontCell cell = *cell_of(letter);
        EXPECT_EQ(row_has_ink(cell, 0), letter == 'Q');
        EXPECT_TRUE(row_has_ink(cell, 2));
        EXPECT_TRUE(row_has_ink(cell, GLYPH_HEIGHT - 1));
        if (std::string_view("CGOQS").find(letter) == std::string_view::npos) {
            EXPECT_FALSE(row_has_ink(cell, 1));
        }
        bool white = false;
        for (int y = 0; y < GLYPH_HEIGHT; ++y)
            for (int x = 0; x < GLYPH_WIDTH; ++x)
                white |= bitmap_at(cell.x + x, cell.y + y) == BLOCK_FONT_BRIGHTEST_INK;
        EXPECT_TRUE(white);
    }
    const BlockFontCell space = *cell_of(' ');
    for (int y = 0; y < GLYPH_HEIGHT; ++y)
        for (int x = 0; x < GLYPH_WIDTH; ++x) ASSERT_EQ(bitmap_at(space.x + x, space.y + y), 0) << "space cell";
    EXPECT_TRUE(std::all_of(BLOCK_FONT_BITMAP.begin(), BLOCK_FONT_BITMAP.end(), [](std::uint8_t level) {
        return level == 0 || (level <= BLOCK_FONT_BRIGHTEST_INK && BLOCK_FONT_GREYS[level] != 0);
    }));
}

// The narrow I closes the gap to its neighbours with slab serifs across most of its cell.
TEST(BlockFont, TheIHasWideSlabSerifs) {
    const BlockFontCell cell = *cell_of('I');
    for (int row : {2, 3, GLYPH_HEIGHT - 2, GLYPH_HEIGHT - 1}) {
        int inked = 0;
        for (int x = 0; x < GLYPH_WIDTH; ++x) inked += bitmap_at(cell.x + x, cell.y + row) == BLOCK_FONT_BRIGHTEST_INK;
        EXPECT_GE(inked, 14) << "row " << row;
    }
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
    const BlockFontCell* found = cell_of(line[static_cast<std::size_t>(x / GLYPH_WIDTH)]);
    const BlockFontCell cell = found ? *found : BlockFontCell{'\0', 0, 0};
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
TEST(BlockFont, BlockOfEightLinesAtRow30) {
    GuardedFrame target;
    draw_text_block(target.frame(), 9600, SAMPLE, 8);
    const std::string_view text(SAMPLE.data(), SAMPLE.size());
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
        draw_text_line(target.frame(), static_cast<std::uint16_t>(top * 320), text_line(SAMPLE, 0));
        for (int y = top; y < 200; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_EQ(target.at(x, y), cell_pixel(" THE QUICK BROWN", x, y - top));
        EXPECT_TRUE(target.guard_untouched());
    }
    GuardedFrame target;
    draw_text_block(target.frame(), 150 * 320, SAMPLE, 8);
    EXPECT_TRUE(target.guard_untouched());
}

// Entries 0..16 become greys that brighten with the level up to full white, entry 9 black like
// entry 0; the rest of the DAC keeps its colours.
TEST(BlockFont, FontPaletteIsARampOfGreysInTheFirst17Entries) {
    start_headless_demo();
    const auto before = pc::vga().dac;
    set_font_palette();
    const auto& dac = pc::vga().dac;
    int brightest = 0;
    for (std::size_t entry = 0; entry < 17; ++entry) {
        SCOPED_TRACE(entry);
        const int grey = dac[3 * entry];
        EXPECT_EQ(dac[3 * entry + 1], grey);
        EXPECT_EQ(dac[3 * entry + 2], grey);
        if (entry == 0 || entry == 9) {
            EXPECT_EQ(grey, 0);
            continue;
        }
        EXPECT_GT(grey, brightest);
        brightest = grey;
    }
    EXPECT_EQ(brightest, 63);
    EXPECT_TRUE(std::equal(dac.begin() + 51, dac.end(), before.begin() + 51));
    pc::stop_machine();
}

}  // namespace
