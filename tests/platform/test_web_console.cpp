// The page's text console takes text as a terminal does, into code page 437 cells.
#include "platform/web/text_console.h"

#include "platform/display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pc::TextConsole;

std::string row_text(const TextConsole& console, int row) {
    std::string text;
    for (int column = 0; column < TextConsole::COLUMNS; ++column)
        text += static_cast<char>(console.cell_character(row, column));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(WebConsole, LineEndsWrapAndScrollAsATerminalShowsThem) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::vector<std::string> rows;  // the first rows of the screen afterwards
    };
    const Case cases[] = {
        {"CR LF", {"Port : 2x0h\r\n", "IRQ:\r\n"}, {"Port : 2x0h", "IRQ:", ""}},
        {"LF alone starts the line again", {"one\ntwo"}, {"one", "two"}},
        {"CR overwrites", {"abcdef\rXY"}, {"XYcdef"}},
        {"backspace and tab", {"ab\bc\td"}, {"ac      d"}},
        {"wraps at 80 columns", {std::string(80, 'x') + "y"}, {std::string(80, 'x'), "y"}},
        {"80 columns then LF make one line", {std::string(80, 'x') + "\r\n" + "z"}, {std::string(80, 'x'), "z"}},
        {"a sequence split between writes", {"a\x1b[", "1mb\xe2\x96", "\x88"}, {"ab\xdb"}},
    };
    for (const Case& c : cases) {
        TextConsole console;
        for (const std::string& text : c.writes) console.write(text);
        for (std::size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(row_text(console, static_cast<int>(row)), c.rows[row]) << c.name << ", row " << row;
    }
}

TEST(WebConsole, TheBottomLineScrollsTheScreenUp) {
    TextConsole console;
    for (int line = 0; line < TextConsole::ROWS + 2; ++line) console.write("line " + std::to_string(line) + "\r\n");
    EXPECT_EQ(row_text(console, 0), "line 3");
    EXPECT_EQ(row_text(console, TextConsole::ROWS - 2), "line 26");
    EXPECT_EQ(row_text(console, TextConsole::ROWS - 1), "");
}

TEST(WebConsole, Utf8BecomesCodePage437AndColourEscapesBecomeAttributes) {
    TextConsole console;
    console.write("\xe2\x95\x94\xe2\x95\x90\xc3\xa9\xe2\x82\xac");  // box corner, line, e acute, euro sign
    console.write("\x1b[1;37mB\x1b[0mp\x1b[31;44mc\x1b[2Jz");
    const std::uint8_t expected[] = {0xC9, 0xCD, 0x82, '?', 'B', 'p', 'c', 'z'};
    const std::uint8_t attributes[] = {0x07, 0x07, 0x07, 0x07, 0x0F, 0x07, 0x14, 0x14};
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(console.cell_character(0, column), expected[column]) << "column " << column;
        EXPECT_EQ(console.cell_attribute(0, column), attributes[column]) << "column " << column;
    }
    EXPECT_EQ(console.text().substr(0, console.text().find('\n')), "\xe2\x95\x94\xe2\x95\x90\xc3\xa9?Bpcz");
}

TEST(WebConsole, ThePictureIsTheTextModeInTheRomFontWithABlinkingCursor) {
    TextConsole console;
    console.write("A");
    std::vector<std::uint32_t> shown(720 * 400), hidden(720 * 400);
    console.render(0, shown);
    console.render(8, hidden);  // the cursor blinks in steps of 8 refreshes
    // Light grey on black in 9 x 16 cells; the letter shows in its cell, the cursor under the next.
    const auto lit = [](const std::vector<std::uint32_t>& picture, int x0, int y0, int width, int height) {
        int count = 0;
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x) count += picture[static_cast<std::size_t>(y * 720 + x)] == 0xAAAAAA;
        return count;
    };
    EXPECT_GT(lit(shown, 0, 0, 9, 16), 10);
    EXPECT_EQ(lit(shown, 9, 13, 9, 2), 18);
    EXPECT_EQ(lit(hidden, 9, 13, 9, 2), 0);
    EXPECT_EQ(lit(shown, 18, 0, 720 - 18, 400), 0);
}

}  // namespace
