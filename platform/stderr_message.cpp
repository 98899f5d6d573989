// Messages on standard error with the program's name.
#include "platform/stderr_message.h"

#include "platform/status_line.h"

#include <cerrno>
#include <cstdio>
#include <deque>

namespace pc {
namespace {

// Puts the program's name before each message, writes it to stderr at once and keeps the newest 8
// lines, newlines included, for messages_said() to join.
constexpr std::size_t LINES_KEPT = 8;

std::deque<std::string>& lines_said() {
    static std::deque<std::string> lines;
    return lines;
}

std::string& name_slot() {
    // Made on first use, so it is ready even for a call from another file's static initialiser.
    static std::string name = program_invocation_short_name;
    return name;
}

}  // namespace

void set_program_name(std::string name) { name_slot() = std::move(name); }

const std::string& program_name() { return name_slot(); }

void print_message(std::string_view text) {
    end_status_line();
    const std::string line = program_name() + ": " + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    lines_said().push_back(line);
    if (lines_said().size() > LINES_KEPT) lines_said().pop_front();
}

std::string messages_said() {
    std::string text;
    for (const std::string& line : lines_said()) text += line;
    // Drops only the final newline; pop_back() on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace pc
