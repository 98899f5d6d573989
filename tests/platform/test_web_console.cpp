// The page's text console takes text as a terminal does, into code page 437 cells; how much of its
// width the page shows.
#include "platform/web/console_columns.h"
#include "platform/web/text_console.h"

#include "platform/display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pc::TextConsole;

// Gives the raw code page 437 bytes of a row, without the blanks at its end. On a blank row
// find_last_not_of returns npos, and adding 1 wraps to 0, so the result is empty; blanks that were
// written and cells never touched look the same here.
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
    // The cursor rules show in the results. In "ab\bc\td" the backspace only moves, so c replaces
    // b, and the tab goes on from column 2 to column 8. An 80th character leaves the wrap pending:
    // a further character starts the next row, but CR LF after it gives no extra blank row. Escape
    // sequences and UTF-8 characters may be cut between two writes, so the console has to keep
    // their state.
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
    // ANSI and PC colours number red and blue the other way round: 31;44 is red on blue, attribute
    // 0x14 with the background in the high digit. Bold white gives 0x0F and 0 returns to 0x07. The
    // clear-screen sequence is swallowed without effect: the z lands in the next cell and the
    // earlier text stays.
    console.write("\x1b[1;37mB\x1b[0mp\x1b[31;44mc\x1b[2Jz");
    const std::uint8_t expected[] = {0xC9, 0xCD, 0x82, '?', 'B', 'p', 'c', 'z'};
    const std::uint8_t attributes[] = {0x07, 0x07, 0x07, 0x07, 0x0F, 0x07, 0x14, 0x14};
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(console.cell_character(0, column), expected[column]) << "column " << column;
        EXPECT_EQ(console.cell_attribute(0, column), attributes[column]) << "column " << column;
    }
    // The way back to UTF-8 restores what code page 437 holds; the euro sign was already stored as
    // a question mark.
    EXPECT_EQ(console.text().substr(0, console.text().find('\n')), "\xe2\x95\x94\xe2\x95\x90\xc3\xa9?Bpcz");
}

TEST(WebConsole, ThePictureIsTheTextModeInTheRomFontWithABlinkingCursor) {
    TextConsole console;
    console.write("A");
    // 80 columns of 9 pixels by 25 rows of 16.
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

TEST(WebConsole, TheColumnsUsedReachTheLastThingToSee) {
    struct Case {
        const char* name;
        std::string text;
        int columns;
    };
    // The result is the larger of two columns, counted from 1: the last one with something visible
    // on any row, and the cursor's own. So "abc" gives 4, and a full row stays at 80 instead of
    // 81.
    const Case cases[] = {
        {"an empty screen: the cursor's column", "", 1},
        {"the cursor after the text", "abc", 4},
        {"a longer line above the cursor", "Select sound card:\r\n  2. GUS\r\n", 18},
        {"blanks at a line's end are not text", "ab      \r\n", 2},
        {"a coloured blank is", "ab\x1b[44m \x1b[0m\r\n", 3},
        {"a line of 74 columns", std::string(74, 'x') + "\r\n", 74},
        {"the cursor past the last column", std::string(80, 'x'), 80},
    };
    for (const Case& c : cases) {
        TextConsole console;
        console.write(c.text);
        EXPECT_EQ(console.columns_used(), c.columns) << c.name;
    }
}

TEST(WebConsole, FortyColumnsOnlyWhereTheTextFitsAndTheLettersGrow) {
    struct Case {
        const char* name;
        int columns_used, width, height;
        int shown;
    };
    // The sizes agree with 80 columns drawn 4:3 and 40 columns 2:3. At 800 x 800 a column is 10
    // pixels wide against 13.3, a third more; at 960 x 800 it is 12 against 13.3, too little gain
    // to give up half the width.
    const Case cases[] = {
        {"a phone held upright, a prompt", 38, 1170, 2100, 40},
        {"a phone held upright, a line of 74 columns", 74, 1170, 2100, 80},
        {"exactly 40 columns used", 40, 1170, 2100, 40},
        {"41 columns used", 41, 1170, 2100, 80},
        {"a desktop window: the height decides, no gain", 38, 1280, 700, 80},
        {"a square screen: 40 columns a third wider", 38, 800, 800, 40},
        {"a little wider than tall: gain under a quarter", 38, 960, 800, 80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::console_columns_shown(c.columns_used, c.width, c.height), c.shown) << c.name;
}

}  // namespace
