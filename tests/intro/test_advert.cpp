// The advert page: the layout of its 23 lines and where writing it leaves the cursor.
#include "intro/advert.h"

#include "platform/bios_text.h"
#include "platform/pc.h"
#include "tests/platform/headless_pc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Checks the advert twice over: first the lines of the table by length, indent, wording and form,
// then the text memory and cursor that write_advert leaves on a fresh headless PC. The layout
// table holds the expected measure of each row, and content() strips the indent so that checks on
// wording don't depend on it.
struct Layout {
    int length;
    int leading_spaces;
};

// Row by row: characters (leading spaces included) and leading spaces.
constexpr Layout ADVERT_LAYOUT[ADVERT_LINE_COUNT] = {
    {0, 0},  {75, 3},  {46, 33}, {0, 0},  {68, 10}, {68, 10}, {68, 10}, {68, 10}, {68, 10}, {62, 18}, {0, 0},  {77, 1},
    {77, 1}, {58, 22}, {0, 0},   {77, 2}, {0, 0},   {46, 32}, {0, 0},   {49, 29}, {0, 0},   {50, 28}, {32, 1},
};

// For an empty or blank line find_first_not_of gives npos, on which substr would throw; the
// minimum turns it into the line's size and the result is empty.
std::string_view content(std::string_view line) {
    return line.substr(std::min(line.find_first_not_of(' '), line.size()));
}

TEST(Advert, LinesHaveTheirLengthsAndIndentsWithoutTrailingSpaces) {
    for (std::size_t row = 0; row < ADVERT_LINE_COUNT; ++row) {
        const std::string_view line = ADVERT_LINES[row];
        EXPECT_EQ(static_cast<int>(line.size()), ADVERT_LAYOUT[row].length) << "row " << row + 1;
        // An empty line has no last character for back() to read, and its length is already
        // checked.
        if (line.empty()) continue;
        // Row 2, for example, has 75 characters, 72 of them from the first non-space on, which
        // leaves an indent of 3.
        EXPECT_EQ(static_cast<int>(line.size() - content(line).size()), ADVERT_LAYOUT[row].leading_spaces)
            << "row " << row + 1;
        EXPECT_NE(line.back(), ' ') << "row " << row + 1;
    }
}

TEST(Advert, FixedLinesKeepTheirWording) {
    EXPECT_EQ(content(ADVERT_LINES[15]), "Demos/Musique/Code/Emulateurs/graphisme/.....And All That Ya What you want!");
    EXPECT_EQ(content(ADVERT_LINES[17]), "3.2 Go - 24h24");
    EXPECT_EQ(content(ADVERT_LINES[19]), "Open Since 24/12/96!");
    EXPECT_EQ(content(ADVERT_LINES[21]), "-----> CaLL NOW <-----");
}

TEST(Advert, OwnLinesFollowTheirForms) {
    const std::string_view staff = ADVERT_LINES[1];
    // Where char is signed, bytes above 127 are negative, so without the cast none would be
    // counted.
    EXPECT_EQ(std::count_if(staff.begin(), staff.end(), [](char c) { return static_cast<std::uint8_t>(c) > 127; }), 1);
    // 0xEE is itself above 127, so with the count of 1 it is the line's only such byte.
    EXPECT_NE(staff.find('\xEE'), std::string_view::npos);
    const std::string_view heading = content(staff).substr(0, content(staff).find(' '));
    EXPECT_EQ(heading.back(), ':');
    EXPECT_EQ(std::count(staff.begin(), staff.end(), '/'), 4);
    EXPECT_EQ(content(ADVERT_LINES[2]).substr(0, 2), "& ");
    EXPECT_EQ(std::count(ADVERT_LINES[2].begin(), ADVERT_LINES[2].end(), '/'), 1);
    // In code page 437 these are the full block and the upper and lower half blocks.
    for (std::size_t row = 4; row <= 8; ++row)
        for (const char c : content(ADVERT_LINES[row]))
            EXPECT_TRUE(c == ' ' || c == '\xDB' || c == '\xDF' || c == '\xDC') << "logo row " << row + 1;
    for (const std::size_t row : {9u, 11u, 12u, 13u}) {
        EXPECT_EQ(content(ADVERT_LINES[row]).substr(0, 2), "\xFE ") << "row " << row + 1;
        EXPECT_EQ(ADVERT_LINES[row].substr(ADVERT_LINES[row].size() - 2), " \xFE") << "row " << row + 1;
    }
    const std::string_view credit = ADVERT_LINES[22];
    EXPECT_EQ(credit.back(), ')');
    // The last six characters are "(19", two more and the closing bracket.
    EXPECT_EQ(credit.substr(credit.size() - 6, 3), "(19");
}

TEST(Advert, WritingItEndsAtTheStartOfRowTwentyFourWithoutScrolling) {
    start_headless_pc();
    pc::start_text_runtime();
    // The colour has to be set before writing, since the attribute bytes checked below come from
    // it.
    pc::set_text_colour(15);
    write_advert();
    // Rows count from 0 here, so 23 is the twenty-fourth, just below the 23 lines. The longest
    // line has 77 characters and so doesn't wrap at column 80.
    EXPECT_EQ(pc::cursor_position().row, 23);
    EXPECT_EQ(pc::cursor_position().column, 0);
    const auto cells = pc::text_memory();
    for (std::size_t row = 0; row < 25; ++row) {
        const std::string_view line = row < ADVERT_LINE_COUNT ? ADVERT_LINES[row] : "";
        for (std::size_t column = 0; column < 80; ++column) {
            // Each cell takes two bytes, character then attribute: row 1, column 3 has its
            // character at 2 * 83 = 166 and its attribute at 167.
            const std::size_t cell = 2 * (80 * row + column);
            ASSERT_EQ(cells[cell], column < line.size() ? static_cast<std::uint8_t>(line[column]) : ' ')
                << "row " << row + 1 << " column " << column + 1;
            // Past the end of a line only the space is required, whatever its attribute.
            if (column < line.size()) {
                ASSERT_EQ(cells[cell + 1], 0x0F);
            }
        }
    }
}

}  // namespace
