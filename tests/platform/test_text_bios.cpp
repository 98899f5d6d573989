// The BIOS and runtime text services: start-up mode and attribute, mode sets, the text colour,
// line output with scrolling, and the ROM fonts behind the font pointer.
#include "platform/bios_text.h"

#include "platform/pc.h"
#include "platform/vga.h"
#include "tests/platform/headless_pc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Each text cell takes two bytes, the character code at the even offset and the attribute after
// it, in rows of 80 cells. Row 1, column 2 is cell 82, so its code lies at byte 164 and its
// attribute at byte 165.
std::uint8_t character_at(int row, int column) {
    return pc::text_memory()[2u * static_cast<std::size_t>(80 * row + column)];
}
std::uint8_t attribute_at(int row, int column) {
    return pc::text_memory()[2u * static_cast<std::size_t>(80 * row + column) + 1];
}

// For a row of spaces find_last_not_of gives npos, and npos + 1 wraps round to 0, so the result is
// the empty string. The codes are copied as they stand, without conversion to UTF-8, so compare
// only ASCII text with it.
std::string row_text(int row) {
    std::string text;
    for (int column = 0; column < 80; ++column) text += static_cast<char>(character_at(row, column));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(TextRuntime, StartUpModeAndAttributeComeFromTheScreenFound) {
    struct Case {
        int rows;                // 0: a graphics mode
        std::uint8_t attribute;  // under the cursor
        pc::TextMode mode;
        std::uint8_t start_attribute;
        int rows_after_mode_set;
    };
    // The attribute found loses its top bit, the blink bit: 0x9F starts as 0x1F, while 0x17 stays.
    // Both 43 and 50 rows give mode 0x103, yet each gets its own row count back. A graphics mode
    // has no cell to read and falls back to mode 3 and 0x07.
    for (const Case& c : {Case{25, 0x07, 3, 0x07, 25}, Case{25, 0x9F, 3, 0x1F, 25}, Case{50, 0x17, 0x103, 0x17, 50},
                          Case{43, 0x07, 0x103, 0x07, 43}, Case{0, 0x00, 3, 0x07, 25}}) {
        start_headless_pc();
        if (c.rows == 0) {
            pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
        } else {
            pc::set_text_rows(c.rows);
            pc::set_cursor(5, 7);
            // Only this one cell, number 407, gets the attribute, and it lies away from the top
            // left corner. A runtime that read the first cell instead of the one under the cursor
            // would fail here.
            pc::text_memory()[2 * (80 * 5 + 7) + 1] = c.attribute;
        }
        // The screen found has to be complete before this call, which notes its mode and attribute
        // and leaves mode 3 current whatever was there.
        pc::start_text_runtime();
        EXPECT_EQ(pc::video_mode(), pc::MODE_TEXT_80X25);
        EXPECT_EQ(pc::start_up_mode(), c.mode) << c.rows << " rows";

        pc::set_text_mode(pc::start_up_mode());
        EXPECT_EQ(pc::text_rows(), c.rows_after_mode_set);
        EXPECT_EQ(pc::vga().char_height, c.rows_after_mode_set == 25 ? 16 : 8);
        EXPECT_EQ(pc::cursor_position().row, 0);
        EXPECT_EQ(pc::cursor_position().column, 0);
        EXPECT_EQ(pc::vga().text_attribute, c.start_attribute);
        // The last column of the first and last rows shows that clearing reached the whole screen,
        // also with 43 or 50 rows.
        for (int row : {0, c.rows_after_mode_set - 1}) {
            EXPECT_EQ(character_at(row, 79), ' ');
            EXPECT_EQ(attribute_at(row, 79), c.start_attribute) << "cleared in the start-up attribute";
        }
    }
}

TEST(TextRuntime, TextColourKeepsTheBackgroundAndEndsBlinking) {
    struct Case {
        std::uint8_t attribute, colour, expected;
    };
    // The background is bits 4 to 6 and the colour replaces the low four bits: 0x9E with colour 15
    // gives 0x10 | 0x0F = 0x1F.
    for (const Case& c : {Case{0x07, 1, 0x01}, Case{0x1F, 4, 0x14}, Case{0x9E, 15, 0x1F}, Case{0x70, 0, 0x70}}) {
        start_headless_pc();
        pc::vga().text_attribute = c.attribute;
        pc::set_text_colour(c.colour);
        EXPECT_EQ(pc::vga().text_attribute, c.expected);
    }
}

TEST(TextRuntime, LinesScrollTheScreenUpFromTheLastRow) {
    start_headless_pc();
    pc::start_text_runtime();
    pc::set_text_mode(pc::MODE_TEXT_80X25);
    pc::set_text_colour(14);
    for (int line = 0; line < 30; ++line) pc::write_text_line("Line " + std::to_string(line));
    for (int row = 0; row < 24; ++row) EXPECT_EQ(row_text(row), "Line " + std::to_string(row + 6));
    EXPECT_EQ(row_text(24), "");
    EXPECT_EQ(attribute_at(24, 0), 0x0E) << "the row scrolled in takes the text attribute";
    EXPECT_EQ(attribute_at(23, 0), 0x0E);
    EXPECT_EQ(pc::cursor_position().row, 24);
    EXPECT_EQ(pc::cursor_position().column, 0);
    // The two registers together hold a cell number, not a byte offset: 24 * 80 = 1920 = 0x780,
    // high byte 7 and low byte 0x80.
    EXPECT_EQ(pc::vga().crtc[pc::CRTC_CURSOR_HIGH] << 8 | pc::vga().crtc[pc::CRTC_CURSOR_LOW], 24 * 80)
        << "the hardware cursor follows";
}

TEST(TextRuntime, LongLinesWrapAtTheRightEdge) {
    start_headless_pc();
    pc::start_text_runtime();
    pc::write_text_line(std::string(85, 'x'));
    EXPECT_EQ(row_text(0), std::string(80, 'x'));
    EXPECT_EQ(row_text(1), std::string(5, 'x'));
    EXPECT_EQ(pc::cursor_position().row, 2);
}

TEST(RomFonts, HoldCodePage437Glyphs) {
    const auto font = pc::font_pointer_8x8();
    EXPECT_EQ(font.data(), pc::ROM_FONT_8X8.data());
    struct Case {
        std::uint8_t code;
        char32_t unicode;
        bool blank;
    };
    for (const Case& c :
         {Case{0x00, 0x0000, true}, Case{0x20, 0x0020, true}, Case{0xFF, 0x00A0, true}, Case{0x01, 0x263A, false},
          Case{0x41, 0x0041, false}, Case{0xB1, 0x2592, false}, Case{0xDB, 0x2588, false}, Case{0xEE, 0x03B5, false},
          Case{0xFE, 0x25A0, false}, Case{0x9E, 0x20A7, false}}) {
        EXPECT_EQ(pc::CODE_PAGE_437_UNICODE[c.code], c.unicode);
        const auto glyph8 = font.subspan(8u * c.code, 8);
        const auto glyph16 = std::span(pc::ROM_FONT_8X16).subspan(16u * c.code, 16);
        EXPECT_EQ(std::all_of(glyph8.begin(), glyph8.end(), [](std::uint8_t b) { return b == 0; }), c.blank)
            << int(c.code);
        EXPECT_EQ(std::all_of(glyph16.begin(), glyph16.end(), [](std::uint8_t b) { return b == 0; }), c.blank)
            << int(c.code);
    }
    // Full block: every line of both fonts; upper half block: the top half only.
    for (int line = 0; line < 16; ++line) EXPECT_EQ(pc::ROM_FONT_8X16[16 * 0xDB + line], 0xFF);
    for (int line = 0; line < 8; ++line) EXPECT_EQ(font[8 * 0xDB + line], 0xFF);
    for (int line = 0; line < 8; ++line) EXPECT_EQ(font[8 * 0xDF + line], line < 4 ? 0xFF : 0x00);
}

}  // namespace
