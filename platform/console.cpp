// The terminal: single keys without echo for the prompts, text out, and the terminal's own mode
// put back however the program ends.
#include "platform/console.h"

#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace pc {
namespace {

constexpr unsigned char CONTROL_D = 4;

struct termios saved_mode;
volatile std::sig_atomic_t mode_changed = 0;

void restore_terminal() {
    if (mode_changed) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
        mode_changed = 0;
    }
}

void restore_and_reraise(int signal_number) {
    restore_terminal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void enter_raw_mode() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
    static bool handlers_installed = false;
    if (!handlers_installed) {
        for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal_number, restore_and_reraise);
        std::atexit(restore_terminal);
        handlers_installed = true;
    }
    struct termios raw = saved_mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // keep ISIG: Ctrl+C still interrupts
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    mode_changed = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

}  // namespace

int console_read_key() {
    enter_raw_mode();
    unsigned char key = 0;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, &key, 1);
    } while (got < 0 && errno == EINTR);
    const bool terminal = mode_changed != 0;
    restore_terminal();
    if (got != 1 || (terminal && key == CONTROL_D)) return CONSOLE_END_OF_INPUT;
    return key;
}

void console_write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace pc
