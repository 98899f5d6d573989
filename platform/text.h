// Text on the PC's screen and off it: code page 437 both ways, UTF-8 both ways, and the text
// screen's rows of 80 cells (a character code and an attribute each) as the BIOS and a terminal
// scroll and print them. Written once for the terminal, the page's console and the intro.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pc {

inline constexpr int TEXT_COLUMNS = 80;
inline constexpr std::size_t TEXT_CELL_BYTES = 2;  // the character code, then the attribute

// The character that code page 437 shows for `code`: the ROM font's symbols for the controls
// 0x01..0x1F and 0x7F; 0x00 is U+0000, 0xFF the no-break space, both blank.
char32_t code_page_437_character(std::uint8_t code);
// The code page 437 code that shows `character`; '?' where the code page has none. Characters
// below 0x80 keep their codes (a control stays that control).
std::uint8_t code_page_437_code(char32_t character);

// `character`, one of the Basic Multilingual Plane (as all of code page 437), appended to `out`
// in UTF-8.
void append_utf8(std::string& out, char32_t character);

// The UTF-8 character at the start of `bytes` (not empty).
struct Utf8Character {
    char32_t character;  // U+FFFD where the bytes start no valid sequence
    // The bytes it takes: the whole sequence, or 1 where they start no valid sequence; 0 where
    // `bytes` ends inside a sequence that is right so far (more bytes will tell).
    std::size_t length;
};
Utf8Character decode_utf8(std::string_view bytes);

// The text memory `cells` as rows of TEXT_COLUMNS cells. Rows `first` to `last` become blanks
// in `attribute`.
void clear_text_rows(std::span<std::uint8_t> cells, int first, int last, std::uint8_t attribute);
// Rows 1 to rows - 1 move up by one; the last row becomes blanks in `attribute`.
void scroll_text_rows(std::span<std::uint8_t> cells, int rows, std::uint8_t attribute);
// Row `row` as a terminal prints it: code page 437 in UTF-8, code 0 as a space, trailing blanks
// dropped, a line end.
std::string text_row_utf8(std::span<const std::uint8_t> cells, int row);

}  // namespace pc
