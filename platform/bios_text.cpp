// The BIOS and runtime text services: the start-up mode and attribute, text mode sets, the text
// colour, line output with scrolling, and the font pointer.
#include "platform/bios_text.h"

#include "platform/pc.h"
#include "platform/text.h"
#include "platform/text_display.h"
#include "platform/vga.h"

#include <algorithm>

namespace pc {
namespace {

// What start_text_runtime finds, kept so that later mode sets can return to it; until it has run,
// these defaults stand.
struct RuntimeStart {
    TextMode mode = MODE_TEXT_80X25;
    std::uint8_t attribute = 0x07;
    int eight_line_rows = 50;  // the rows of an 8 x 8 font screen: 43 when the start had 43
};

RuntimeStart start;

bool is_text_mode(std::uint8_t mode) { return mode <= 3 || mode == 7; }

// The cell's character byte; its attribute follows at [1]. Row and column are not checked, so
// callers keep them on the screen.
std::uint8_t* cell(VgaState& state, int row, int column) {
    return &state.text_memory[TEXT_CELL_BYTES * static_cast<std::size_t>(row * TEXT_COLUMNS + column)];
}

// Moves only the cursor fields; write_text_line brings the CRTC registers up to date once at its
// end. On the last row the cursor row stays and the text moves up instead.
void new_line(VgaState& state) {
    state.cursor_column = 0;
    if (state.cursor_row < state.text_rows - 1) {
        ++state.cursor_row;
        return;
    }
    scroll_text_rows(state.text_memory, state.text_rows, state.text_attribute);
}

}  // namespace

void start_text_runtime() {
    if (!is_text_mode(video_mode())) set_video_mode(MODE_TEXT_80X25);
    VgaState& state = vga();
    start.mode = video_mode();
    if (state.text_rows != 25) start.mode |= TEXT_MODE_FONT_8X8;
    start.eight_line_rows = state.text_rows == 43 ? 43 : 50;
    // Read after the mode check above, since a mode set there changes the screen the cursor stands
    // on.
    start.attribute = cell(state, state.cursor_row, state.cursor_column)[1] & 0x7F;
    state.text_attribute = start.attribute;
}

TextMode start_up_mode() { return start.mode; }

void set_text_mode(TextMode mode) {
    set_video_mode(static_cast<std::uint8_t>(mode & 0xFF));
    VgaState& state = vga();
    // Comes after the mode set and before the clear, which takes its last row from text_rows.
    if ((mode & TEXT_MODE_FONT_8X8) != 0) reset_text_mode(state, start.eight_line_rows);
    state.text_attribute = start.attribute;
    clear_text_rows(state.text_memory, 0, state.text_rows - 1, state.text_attribute);
    set_cursor(0, 0);
}

void set_text_colour(std::uint8_t colour) {
    VgaState& state = vga();
    // Bits 4 to 6 are kept: attribute 0x9F with colour 0x0E becomes 0x1E.
    state.text_attribute = static_cast<std::uint8_t>((state.text_attribute & 0x70) | (colour & 0x0F));
}

void write_text_line(std::string_view characters) {
    VgaState& state = vga();
    for (const char character : characters) {
        std::uint8_t* target = cell(state, state.cursor_row, state.cursor_column);
        target[0] = static_cast<std::uint8_t>(character);
        target[1] = state.text_attribute;
        // Wraps as soon as column 79 is filled, so a text of exactly 80 characters from column 0
        // leaves an empty row after it.
        if (++state.cursor_column == TEXT_COLUMNS) new_line(state);
    }
    new_line(state);
    set_cursor(state.cursor_row, state.cursor_column);
}

void set_cursor(int row, int column) {
    VgaState& state = vga();
    state.cursor_row = std::clamp(row, 0, state.text_rows - 1);
    state.cursor_column = std::clamp(column, 0, TEXT_COLUMNS - 1);
    // Counted in cells, not bytes: row 24, column 79 gives 1999 (0x7CF), stored as 0x07 and 0xCF.
    const int location = state.cursor_row * TEXT_COLUMNS + state.cursor_column;
    state.crtc[CRTC_CURSOR_HIGH] = static_cast<std::uint8_t>(location >> 8);
    state.crtc[CRTC_CURSOR_LOW] = static_cast<std::uint8_t>(location & 0xFF);
}

TextCursor cursor_position() { return {vga().cursor_row, vga().cursor_column}; }

int text_rows() { return vga().text_rows; }

void set_text_rows(int rows) {
    set_video_mode(MODE_TEXT_80X25);
    // Any count other than 25 or 43 gives 50 rows, whatever the start-up screen had.
    if (rows != 25) reset_text_mode(vga(), rows == 43 ? 43 : 50);
}

std::span<const std::uint8_t, ROM_FONT_8X8.size()> font_pointer_8x8() { return ROM_FONT_8X8; }

}  // namespace pc
