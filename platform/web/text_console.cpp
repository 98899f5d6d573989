// The page's text screen: a terminal's handling of the text written, into 80 x 25 cells.
#include "platform/web/text_console.h"

#include "platform/default_palette.h"
#include "platform/display.h"
#include "platform/pc.h"
#include "platform/text.h"
#include "platform/text_display.h"

#include <algorithm>
#include <charconv>

namespace pc {
namespace {

// Acts as a small terminal whose cells live in the text memory of a VGA state of its own. write()
// splits the bytes into controls, escape sequences and UTF-8 characters; put() stores a character
// at the cursor in the current colours, and new_line() scrolls at the bottom row. Input that stops
// inside a sequence waits in pending_ for the next write(), so text may arrive cut at any byte.
// render() hands the state to the display code, while columns_used() and text() read the cells
// back.
constexpr std::uint8_t PLAIN_ATTRIBUTE = 0x07;  // light grey on black
constexpr std::uint8_t BRIGHT = 0x08;
constexpr char ESCAPE = '\x1b';
constexpr int TAB_WIDTH = 8;

// The ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) as VGA colours.
constexpr std::uint8_t ANSI_TO_VGA[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What the screen shows for a character written: its code page 437 cell; controls that a
// terminal does not act on, and characters the code page lacks, as '?'.
std::uint8_t shown_code(char32_t character) {
    if (character < 0x20 || character == 0x7F) return '?';
    return code_page_437_code(character);
}

}  // namespace

TextConsole::TextConsole() {
    screen_.mode = MODE_TEXT_80X25;
    std::copy(DEFAULT_ATTRIBUTE_PALETTE.begin(), DEFAULT_ATTRIBUTE_PALETTE.end(), screen_.attribute_palette.begin());
    reset_text_mode(screen_, ROWS);
    screen_.dac = DEFAULT_TEXT_PALETTE;
    // render_text_display() starts its colours from this copy, so filling dac alone would leave
    // the text black on black.
    screen_.dac_at_frame_start = DEFAULT_TEXT_PALETTE;
}

std::uint8_t* TextConsole::cell(int row, int column) {
    return &screen_.text_memory[2u * static_cast<std::size_t>(row * COLUMNS + column)];
}

std::uint8_t TextConsole::cell_character(int row, int column) const {
    return screen_.text_memory[2u * static_cast<std::size_t>(row * COLUMNS + column)];
}

std::uint8_t TextConsole::cell_attribute(int row, int column) const {
    return screen_.text_memory[2u * static_cast<std::size_t>(row * COLUMNS + column) + 1];
}

void TextConsole::new_line() {
    column_ = 0;
    if (row_ + 1 < ROWS) {
        ++row_;
        return;
    }
    scroll_text_rows(screen_.text_memory, ROWS, PLAIN_ATTRIBUTE);
}

void TextConsole::put(std::uint8_t code) {
    // The wrap waits for the next character: after 80 of them column_ is 80, and a newline then
    // moves down one row, not two.
    if (column_ == COLUMNS) new_line();
    cell(row_, column_)[0] = code;
    cell(row_, column_)[1] = attribute_;
    ++column_;
}

// Parameters apply from left to right: "1;31" turns 0x07 into 0x0F and then 0x0C, bright red.
// Numbers not listed change nothing.
void TextConsole::escape_sequence(std::string_view parameters, char final_byte) {
    if (final_byte != 'm') return;  // only the colours matter here
    if (parameters.empty()) parameters = "0";
    while (!parameters.empty()) {
        const std::size_t end = std::min(parameters.find(';'), parameters.size());
        int value = 0;
        // An empty or unreadable parameter leaves value at 0, which resets the colours.
        std::from_chars(parameters.data(), parameters.data() + end, value);
        if (value == 0)
            attribute_ = PLAIN_ATTRIBUTE;
        else if (value == 1)
            attribute_ |= BRIGHT;
        else if (value == 22)
            attribute_ &= static_cast<std::uint8_t>(~BRIGHT);
        else if (value >= 30 && value <= 37)
            attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF8) | ANSI_TO_VGA[value - 30]);
        else if (value >= 40 && value <= 47)
            attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ANSI_TO_VGA[value - 40] << 4);
        // The last parameter has no ';' after it, so the cut is held to what remains.
        parameters.remove_prefix(std::min(end + 1, parameters.size()));
    }
}

void TextConsole::write(std::string_view text) {
    std::string input = std::move(pending_);
    pending_.clear();
    input.append(text);
    std::size_t i = 0;
    while (i < input.size()) {
        const char byte = input[i];
        if (byte == ESCAPE) {
            if (i + 1 >= input.size()) break;
            if (input[i + 1] != '[') {
                i += 2;
                continue;
            }
            std::size_t end = i + 2;
            while (end < input.size() && !(input[end] >= 0x40 && input[end] <= 0x7E)) ++end;
            // i still points at the escape, so the whole sequence is kept and scanned again with
            // the next write.
            if (end >= input.size()) break;
            escape_sequence(std::string_view(input).substr(i + 2, end - i - 2), input[end]);
            i = end + 1;
            continue;
        }
        const Utf8Character decoded = decode_utf8(std::string_view(input).substr(i));
        if (decoded.length == 0) break;  // the rest of the character comes with the next write
        i += decoded.length;
        switch (decoded.character) {
        case U'\r': column_ = 0; break;
        case U'\n': new_line(); break;
        case U'\b': column_ = std::max(0, column_ - 1); break;
        // Goes from column 3 to 8, and from 78 to 80, where the next character wraps.
        case U'\t': column_ = std::min(COLUMNS, (column_ / TAB_WIDTH + 1) * TAB_WIDTH); break;
        case U'\a': break;
        default: put(shown_code(decoded.character)); break;
        }
    }
    pending_ = input.substr(i);
}

void TextConsole::render(std::uint32_t refresh, std::span<std::uint32_t> pixels) {
    // While a wrap waits the cursor shows on column 79; on the bottom row column 80 would give
    // cell 2000, past the last one, 1999.
    const int cursor = row_ * COLUMNS + std::min(column_, COLUMNS - 1);
    screen_.crtc[CRTC_CURSOR_HIGH] = static_cast<std::uint8_t>(cursor >> 8);
    screen_.crtc[CRTC_CURSOR_LOW] = static_cast<std::uint8_t>(cursor & 0xFF);
    screen_.frames_shown = refresh;
    render_display(screen_, pixels);
}

int TextConsole::columns_used() const {
    // The cursor's own column counts, so a blank console with the cursor at the left gives 1.
    int used = std::min(column_, COLUMNS - 1) + 1;
    for (int row = 0; row < ROWS; ++row)
        for (int column = COLUMNS - 1; column >= used; --column) {
            // Only columns past used are looked at, from the right, so used can only grow. A space
            // on a coloured background counts as text.
            const std::uint8_t code = cell_character(row, column);
            const bool blank = (code == ' ' || code == 0) && (cell_attribute(row, column) & 0x70) == 0;
            if (!blank) {
                used = column + 1;
                break;
            }
        }
    return used;
}

std::string TextConsole::text() const {
    std::string out;
    for (int row = 0; row < ROWS; ++row) out += text_row_utf8(screen_.text_memory, row);
    return out;
}

}  // namespace pc
