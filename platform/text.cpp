// Code page 437, UTF-8 and rows of text cells.
#include "platform/text.h"

#include "platform/rom_fonts.h"

#include <algorithm>

namespace pc {
namespace {

// Converts between code page 437, Unicode and UTF-8, and clears, scrolls and prints rows of 160
// bytes. text_row_utf8() chains the parts: it finds a row, looks its codes up in the table and
// appends the characters as UTF-8. No state is kept between calls; callers pass the cells and must
// see to it that the rows lie within them.
constexpr std::size_t ROW_BYTES = TEXT_COLUMNS * TEXT_CELL_BYTES;

std::span<std::uint8_t> row_cells(std::span<std::uint8_t> cells, int row) {
    return cells.subspan(static_cast<std::size_t>(row) * ROW_BYTES, ROW_BYTES);
}

}  // namespace

char32_t code_page_437_character(std::uint8_t code) { return CODE_PAGE_437_UNICODE[code]; }

std::uint8_t code_page_437_code(char32_t character) {
    if (character < 0x80) return static_cast<std::uint8_t>(character);
    // The table is searched from the front, so for a character listed twice the lower code wins.
    const auto found = std::find(CODE_PAGE_437_UNICODE.begin(), CODE_PAGE_437_UNICODE.end(), character);
    return found == CODE_PAGE_437_UNICODE.end() ? '?'
                                                : static_cast<std::uint8_t>(found - CODE_PAGE_437_UNICODE.begin());
}

// U+2588 takes the last branch and becomes the bytes E2 96 88.
void append_utf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out.push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (character >> 6)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (character >> 12)));
        out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

Utf8Character decode_utf8(std::string_view bytes) {
    constexpr Utf8Character INVALID{U'\uFFFD', 1};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0) return INVALID;  // a continuation byte, or no lead byte of UTF-8
    // Keeps the payload bits of the lead byte: for length 3 the mask is 0x0F, so 0xE2 gives 2.
    char32_t character = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) return {U'\uFFFD', 0};
        const auto next = static_cast<unsigned char>(bytes[i]);
        // INVALID takes up the lead byte alone, so the byte that broke the sequence is not
        // swallowed with it.
        if ((next & 0xC0) != 0x80) return INVALID;
        character = character << 6 | (next & 0x3F);
    }
    return {character, length};
}

void clear_text_rows(std::span<std::uint8_t> cells, int first, int last, std::uint8_t attribute) {
    for (int row = first; row <= last; ++row) {
        const std::span<std::uint8_t> line = row_cells(cells, row);
        for (std::size_t cell = 0; cell < line.size(); cell += TEXT_CELL_BYTES) {
            line[cell] = ' ';
            line[cell + 1] = attribute;
        }
    }
}

void scroll_text_rows(std::span<std::uint8_t> cells, int rows, std::uint8_t attribute) {
    // Source and target overlap, which std::copy allows here because the target starts first. With
    // 25 rows 3840 bytes move; the last row is blanked only afterwards, as it is still a source.
    std::copy(cells.begin() + ROW_BYTES, cells.begin() + static_cast<std::ptrdiff_t>(rows * ROW_BYTES), cells.begin());
    clear_text_rows(cells, rows - 1, rows - 1, attribute);
}

std::string text_row_utf8(std::span<const std::uint8_t> cells, int row) {
    const std::span<const std::uint8_t> line = cells.subspan(static_cast<std::size_t>(row) * ROW_BYTES, ROW_BYTES);
    // Attributes are not looked at, so coloured blanks are trimmed too; a blank row gives just the
    // line end.
    int length = TEXT_COLUMNS;
    const auto code = [&](int column) { return line[TEXT_CELL_BYTES * static_cast<std::size_t>(column)]; };
    while (length > 0 && (code(length - 1) == ' ' || code(length - 1) == 0)) --length;
    std::string out;
    for (int column = 0; column < length; ++column)
        append_utf8(out, code(column) == 0 ? U' ' : code_page_437_character(code(column)));
    out += '\n';
    return out;
}

}  // namespace pc
