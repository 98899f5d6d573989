// The start-up screen: the console prompt that started the intro, or a screen loaded from a file.
#include "intro/start_up_screen.h"

#include "platform/bios_text.h"
#include "platform/input_file.h"
#include "platform/pc.h"
#include "platform/stderr_message.h"
#include "platform/text.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t COLUMNS = pc::TEXT_COLUMNS;
constexpr std::size_t CELL_BYTES = pc::TEXT_CELL_BYTES;

// What the console shows when the intro is started from its prompt; the cursor is left on the
// row after the command.
constexpr std::array<std::string_view, 13> CONSOLE_LINES = {
    "",
    "C:\\>cd \\COMMS\\BOARD",
    "",
    "C:\\COMMS\\BOARD>dir /w *.exe",
    "",
    " Volume in drive C is WORKBENCH",
    " Directory of C:\\COMMS\\BOARD",
    "",
    "INTRO.EXE       TERMINAL.EXE    ZMODEM.EXE      NODELIST.EXE",
    "        4 file(s)        184,320 bytes",
    "                      21,266,432 bytes free",
    "",
    "C:\\COMMS\\BOARD>intro",
};

// The most a screen file can show: a cell dump of 80 x 50 cells, or 50 lines of text of 80
// characters each at up to 4 bytes of UTF-8, with CR LF.
constexpr std::size_t MAX_DUMP_BYTES = 50 * COLUMNS * CELL_BYTES;
constexpr std::size_t MAX_TEXT_BYTES = 50 * (COLUMNS * 4 + 2);
constexpr std::size_t MAX_SCREEN_FILE_BYTES = std::max(MAX_DUMP_BYTES, MAX_TEXT_BYTES);

// The screen file's first MAX_SCREEN_FILE_BYTES, with a word on stderr when there is more. A
// device gives what it has without waiting (/dev/null: an empty screen); a FIFO is refused.
std::vector<std::uint8_t> read_file(const std::string& file) {
    const pc::InputFile input(file.c_str());
    if (input.kind() == pc::InputFile::Kind::pipe)
        throw std::runtime_error("cannot read the screen file " + file + ": it is a FIFO or a socket, not a file");
    if (input.kind() == pc::InputFile::Kind::unopenable)
        throw std::runtime_error("cannot read the screen file " + file);
    std::vector<std::uint8_t> contents(MAX_SCREEN_FILE_BYTES + 1);  // one more tells a larger file
    std::size_t got = 0;
    while (got < contents.size()) {
        const ssize_t delivered = ::read(input.descriptor(), contents.data() + got, contents.size() - got);
        if (delivered < 0 && errno == EINTR) continue;
        if (delivered < 0 && errno == EAGAIN) break;  // a device with nothing more to give now
        if (delivered < 0) throw std::runtime_error("cannot read the screen file " + file);
        if (delivered == 0) break;
        got += static_cast<std::size_t>(delivered);
    }
    if (got > MAX_SCREEN_FILE_BYTES) {
        pc::print_message("the screen file " + file + " is larger than a screen: only its first " +
                          std::to_string(MAX_SCREEN_FILE_BYTES) + " bytes are shown");
        got = MAX_SCREEN_FILE_BYTES;
    }
    contents.resize(got);
    return contents;
}

// A cell dump: rows of 80 character/attribute pairs. The cursor goes to the start of the row
// after the last one that holds anything but blanks.
void show_cell_dump(const std::vector<std::uint8_t>& cells, int rows) {
    const std::size_t shown = std::min(cells.size(), static_cast<std::size_t>(rows) * COLUMNS * CELL_BYTES);
    std::copy_n(cells.begin(), shown, pc::text_memory().begin());
    int last_used_row = -1;
    for (std::size_t cell = 0; cell < shown / CELL_BYTES; ++cell)
        if (cells[CELL_BYTES * cell] != ' ' && cells[CELL_BYTES * cell] != 0)
            last_used_row = static_cast<int>(cell / COLUMNS);
    pc::set_cursor(last_used_row + 1, 0);
}

// Plain text, line by line through the console output. UTF-8 characters become their code page
// 437 codes ('?' where it has none); bytes that are no valid UTF-8 are taken as code page 437
// themselves. Tabs stop every 8 columns.
void show_plain_text(const std::vector<std::uint8_t>& text) {
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
    std::string line;
    for (std::size_t at = 0; at < text.size();) {
        const std::uint8_t lead = text[at];
        const pc::Utf8Character decoded = pc::decode_utf8(bytes.substr(at));
        const bool valid = lead < 0x80 || decoded.length > 1;
        at += valid ? decoded.length : 1;
        if (lead == '\n') {
            pc::write_text_line(line);
            line.clear();
        } else if (lead == '\t') {
            line.append(8 - line.size() % 8, ' ');
        } else if (lead != '\r') {
            line.push_back(static_cast<char>(valid ? pc::code_page_437_code(decoded.character) : lead));
        }
    }
    if (!line.empty()) pc::write_text_line(line);
}

}  // namespace

StartUpScreen read_start_up_screen(const std::string& screen_file) {
    if (screen_file.empty()) return {};
    return {true, read_file(screen_file)};
}

void show_start_up_screen(const StartUpScreen& screen, int rows) {
    pc::set_text_rows(rows);
    if (!screen.from_file) {
        for (const std::string_view line : CONSOLE_LINES) pc::write_text_line(line);
        return;
    }
    if (screen.contents.size() == 4000 || screen.contents.size() == 8000)
        show_cell_dump(screen.contents, rows);
    else
        show_plain_text(screen.contents);
}
