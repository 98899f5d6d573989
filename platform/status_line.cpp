// The status line: carriage return, the text, the rest of the old line cleared.
#include "platform/status_line.h"

#include "platform/stderr_message.h"

#include <unistd.h>
#include <cerrno>
#include <string>

namespace pc {
namespace {

bool showing = false;

void write_all(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a closed or broken stderr loses the line, nothing else
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void show_status_line(std::string_view text) {
    if (!isatty(STDERR_FILENO)) return;
    std::string line(1, '\r');
    line.append(program_name()).append(": ").append(text).append("\033[K");
    write_all(line);
    showing = true;
}

void end_status_line() {
    if (!showing) return;
    showing = false;
    write_all("\n");
}

}  // namespace pc
