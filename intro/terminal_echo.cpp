// The text screen turned into terminal output: what the intro leaves behind for the shell.
#include "intro/terminal_echo.h"

#include "platform/bios_text.h"
#include "platform/pc.h"
#include "platform/text.h"

std::string text_screen_for_terminal(bool bright_white) {
    const pc::TextCursor cursor = pc::cursor_position();
    const int rows = cursor.column == 0 ? cursor.row : cursor.row + 1;
    std::string out = bright_white ? "\x1b[1;37m" : "";
    for (int row = 0; row < rows; ++row) out += pc::text_row_utf8(pc::text_memory(), row);
    if (bright_white) out += "\x1b[0m";
    return out;
}
