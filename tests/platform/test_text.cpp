// Code page 437 and UTF-8 both ways, and rows of text cells.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

// Every code shows a character of its own, which leads back to the code, in UTF-8 and out.
TEST(Text, EveryCodeOfThePageBothWays) {
    std::set<char32_t> characters;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const char32_t character = pc::code_page_437_character(static_cast<std::uint8_t>(code));
        characters.insert(character);
        EXPECT_EQ(pc::code_page_437_code(character), code);
        std::string utf8;
        pc::append_utf8(utf8, character);
        const pc::Utf8Character decoded = pc::decode_utf8(utf8);
        EXPECT_EQ(decoded.character, character);
        EXPECT_EQ(decoded.length, utf8.size());
    }
    EXPECT_EQ(characters.size(), 256u);
}

TEST(Text, CharactersToCodes) {
    const std::pair<char32_t, std::uint8_t> cases[] = {
        {U'A', 0x41},      {U'\u2665', 0x03}, {U'\u263A', 0x01},    {U'\u2302', 0x7F}, {U'\u00A0', 0xFF},
        {U'\u00E9', 0x82}, {U'\u2588', 0xDB}, {U'\u03B5', 0xEE},    {U'\a', 0x07},     {U'\u007F', 0x7F},
        {U'\u20AC', '?'},  {U'\uFFFD', '?'},  {U'\U0001F600', '?'},
    };
    for (const auto& [character, code] : cases)
        EXPECT_EQ(pc::code_page_437_code(character), code) << std::hex << static_cast<unsigned>(character);
}

TEST(Text, Utf8Decoding) {
    struct Case {
        std::string bytes;
        char32_t character;
        std::size_t length;
    };
    const Case cases[] = {
        {"a", U'a', 1},
        {"\xC3\xA9x", U'\u00E9', 2},
        {"\xE2\x99\xA5", U'\u2665', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xEF\xBF\xBD", U'\uFFFD', 3},  // the replacement character itself is valid
        {"\x80", U'\uFFFD', 1},          // a continuation byte alone
        {"\xE2"
         "A",
         U'\uFFFD', 1},  // the sequence broken off: the A is read anew
        {"\xF8\x80\x80\x80", U'\uFFFD', 1},
        {"\xE2\x99", U'\uFFFD', 0},  // more bytes will tell
        {"\xF0", U'\uFFFD', 0},
    };
    for (const Case& c : cases) {
        const pc::Utf8Character decoded = pc::decode_utf8(c.bytes);
        EXPECT_EQ(decoded.length, c.length) << c.bytes;
        EXPECT_EQ(decoded.character, c.character) << c.bytes;
    }
}

// Three rows of cells: clearing, scrolling and printing a row.
TEST(Text, RowsClearScrollAndPrint) {
    std::array<std::uint8_t, 3 * pc::TEXT_COLUMNS * pc::TEXT_CELL_BYTES> cells{};
    const auto put = [&](int row, int column, std::uint8_t code) {
        cells[pc::TEXT_CELL_BYTES * static_cast<std::size_t>(row * pc::TEXT_COLUMNS + column)] = code;
    };
    pc::clear_text_rows(cells, 0, 2, 0x1E);
    for (std::size_t cell = 0; cell < cells.size(); cell += 2) {
        ASSERT_EQ(cells[cell], ' ');
        ASSERT_EQ(cells[cell + 1], 0x1E);
    }
    put(0, 0, 'A');
    put(1, 0, 'I');
    put(1, 2, 0x03);
    put(1, 3, 0);  // an empty cell prints as a space
    put(1, 4, 0xC9);
    put(2, 79, 0xFF);  // the no-break space is no trailing blank
    EXPECT_EQ(pc::text_row_utf8(cells, 0), "A\n");
    EXPECT_EQ(pc::text_row_utf8(cells, 1), "I \u2665 \u2554\n");
    EXPECT_EQ(pc::text_row_utf8(cells, 2), std::string(79, ' ') + "\u00A0\n");

    pc::scroll_text_rows(cells, 3, 0x07);
    EXPECT_EQ(pc::text_row_utf8(cells, 0), "I \u2665 \u2554\n");
    EXPECT_EQ(pc::text_row_utf8(cells, 1), std::string(79, ' ') + "\u00A0\n");
    EXPECT_EQ(pc::text_row_utf8(cells, 2), "\n");
    EXPECT_EQ(cells[2 * pc::TEXT_COLUMNS * pc::TEXT_CELL_BYTES + 1], 0x07);  // the new row's attribute
    EXPECT_EQ(cells[1], 0x1E);                                               // the moved rows keep theirs
}

}  // namespace
