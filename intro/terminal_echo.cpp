// The text screen turned into terminal output: what the intro leaves behind for the shell.
#include "intro/terminal_echo.h"

#include "platform/bios_text.h"
#include "platform/pc.h"
#include "platform/utf8.h"

namespace {

constexpr int COLUMNS = 80;

}  // namespace

std::string text_screen_for_terminal(bool bright_white) {
    const auto cells = pc::text_memory();
    const pc::TextCursor cursor = pc::cursor_position();
    const int rows = cursor.column == 0 ? cursor.row : cursor.row + 1;
    std::string out = bright_white ? "\x1b[1;37m" : "";
    for (int row = 0; row < rows; ++row) {
        int length = COLUMNS;
        auto character = [&](int column) { return cells[2u * static_cast<std::size_t>(row * COLUMNS + column)]; };
        while (length > 0 && (character(length - 1) == ' ' || character(length - 1) == 0)) --length;
        for (int column = 0; column < length; ++column) {
            const std::uint8_t code = character(column);
            pc::append_utf8(out, code == 0 ? U' ' : pc::CODE_PAGE_437_UNICODE[code]);
        }
        out += '\n';
    }
    if (bright_white) out += "\x1b[0m";
    return out;
}
