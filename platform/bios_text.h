// The BIOS and runtime text services of the virtual PC: text mode sets with the start-up mode,
// the text colour, line output with scrolling, the ROM fonts and their character set.
#pragma once

#include "platform/rom_fonts.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace pc {

// A text mode as the runtime names it: the BIOS mode number in the low byte, and the flag that
// asks for the 8 x 8 font (43 or 50 rows instead of 25).
using TextMode = std::uint16_t;
inline constexpr TextMode TEXT_MODE_FONT_8X8 = 0x100;

// The runtime's start: notes the text mode in force (a graphics mode is replaced by mode 3
// first) and the attribute under the cursor, bit 7 cleared, as the start-up attribute.
void start_text_runtime();
// The text mode in force when the runtime started; 43 and 50 rows carry TEXT_MODE_FONT_8X8.
TextMode start_up_mode();

// BIOS mode set to a text mode; with TEXT_MODE_FONT_8X8 the 8 x 8 font is loaded, giving as
// many rows as the start-up screen had with it (50 unless it had 43). The screen is cleared,
// the cursor goes to the top left and the text attribute back to the start-up attribute.
void set_text_mode(TextMode mode);
// Text colour c (below 16): the foreground changes, the background stays, blinking goes off.
void set_text_colour(std::uint8_t colour);
// Writes the characters at the cursor in the text attribute (wrapping at the right edge), then
// moves the cursor to the start of the next row, scrolling the screen up when it is on the last.
void write_text_line(std::string_view characters);
// Moves the cursor (row and column from 0), as the BIOS cursor service does.
void set_cursor(int row, int column);

struct TextCursor {
    int row;
    int column;
};
// The BIOS data of the text screen: where the cursor is, and how many rows the screen has.
TextCursor cursor_position();
int text_rows();
// The character generator service a shell's mode command uses: 25 rows of the 8 x 16 font, or
// 43 or 50 rows of the 8 x 8 font, on a cleared 80-column text screen.
void set_text_rows(int rows);

// BIOS font information, pointer selector 1: the 8 x 8 character table of graphics modes.
std::span<const std::uint8_t, ROM_FONT_8X8.size()> font_pointer_8x8();

}  // namespace pc
