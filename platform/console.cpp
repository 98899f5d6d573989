// The terminal: single keys without echo for the prompts, text out, and the terminal's own mode
// put back however the program ends and while it is stopped (Ctrl+Z), its own again after fg.
#include "platform/console.h"

#include "platform/fatal_signals.h"
#include "platform/status_line.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace pc {
namespace {

constexpr unsigned char CONTROL_D = 4;
constexpr int ESCAPE = 27;
constexpr int NO_BYTE = -1;
// The bytes of one key's escape sequence arrive together; an Escape key alone is followed by a
// pause at least this long.
constexpr int SEQUENCE_GAP_MS = 50;

int pending_byte = NO_BYTE;  // read while looking for an escape sequence, not part of one

struct termios saved_mode;
struct termios own_mode;  // the mode the program has set, while mode_changed
// Signals come on any of the program's threads: a SIGCONT (putting the program's mode back) may
// be handled while another thread restores the terminal for a SIGTERM, as after `kill %1` of a
// stopped job. The flags are atomic, and the restore waits for a thread that is applying the
// program's mode, so the terminal always ends as it was found.
std::atomic<bool> mode_changed{false};
std::atomic<pid_t> applying_thread{0};   // the thread in apply_own_mode, if any
volatile std::sig_atomic_t show_on = 0;  // the terminal echoes nothing until the show ends

// Also from a signal handler. After the show, TCSAFLUSH drops what was typed into the terminal
// meanwhile: it was meant for the window, not for the shell.
void restore_terminal() {
    if (mode_changed.exchange(false)) {
        const pid_t self = gettid();
        for (pid_t other = applying_thread.load(); other != 0 && other != self; other = applying_thread.load()) {
        }
        tcsetattr(STDIN_FILENO, show_on ? TCSAFLUSH : TCSANOW, &saved_mode);
    }
    show_on = 0;
}

bool in_foreground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// After a stop: the program's own mode again, when it runs in the terminal's foreground (in the
// background, changing the mode would stop it again; the SIGCONT of a later fg comes here too).
void apply_own_mode() {
    applying_thread.store(gettid());
    if (mode_changed && in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &own_mode);
    applying_thread.store(0);
}

void on_continue(int) {
    const int saved_errno = errno;
    apply_own_mode();
    errno = saved_errno;
}

// Ctrl+Z: the terminal goes back as it was found (the shell reads lines again), then the program
// stops as it would have without this handler; once continued, its own mode is applied again.
void on_stop(int signal_number) {
    const int saved_errno = errno;
    if (mode_changed && in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal_number);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(signal_number);  // stops here until SIGCONT
    action.sa_handler = on_stop;
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
    apply_own_mode();
    errno = saved_errno;
}

// Stop and continue follow the terminal's mode; an ignored SIGTSTP stays ignored.
void follow_stops() {
    struct sigaction before {};
    sigaction(SIGTSTP, nullptr, &before);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (before.sa_handler != SIG_IGN) {
        action.sa_handler = on_stop;
        sigaction(SIGTSTP, &action, nullptr);
    }
    action.sa_handler = on_continue;
    sigaction(SIGCONT, &action, nullptr);
}

// The terminal's mode goes back as it was found however the program ends, and while it is
// stopped.
void guard_terminal_mode() {
    static bool handlers_installed = false;
    if (!handlers_installed) {
        on_fatal_signal(restore_terminal);
        std::atexit(restore_terminal);
        follow_stops();
        handlers_installed = true;
    }
}

// Sets `mode` as the program's own.
void set_own_mode(const struct termios& mode) {
    own_mode = mode;
    mode_changed = true;
    tcsetattr(STDIN_FILENO, TCSANOW, &own_mode);
}

void enter_raw_mode() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
    guard_terminal_mode();
    struct termios raw = saved_mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // keep ISIG: Ctrl+C still interrupts
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    set_own_mode(raw);
}

// One byte of input, waiting at most timeout_ms (negative: as long as it takes); NO_BYTE at the
// end of the input or when nothing came in time.
int read_byte(int timeout_ms) {
    if (pending_byte != NO_BYTE) return std::exchange(pending_byte, NO_BYTE);
    if (timeout_ms >= 0) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        int ready;
        do {
            ready = poll(&input, 1, timeout_ms);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) return NO_BYTE;
    }
    unsigned char byte = 0;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, &byte, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? byte : NO_BYTE;
}

// After an Escape: reads the rest of the escape sequence that a function, cursor or editing key
// sends (CSI: ESC [ parameters final, the Linux console's ESC [ [ letter; SS3: ESC O final).
// Returns false when the Escape stood alone; a byte that cannot belong to a sequence is kept for
// the next read.
bool read_escape_sequence() {
    const int introducer = read_byte(SEQUENCE_GAP_MS);
    if (introducer != '[' && introducer != 'O') {
        pending_byte = introducer;
        return false;
    }
    int byte = read_byte(SEQUENCE_GAP_MS);
    if (introducer == '[' && byte == '[') byte = read_byte(SEQUENCE_GAP_MS);
    while (byte >= 0x20 && byte <= 0x3F) byte = read_byte(SEQUENCE_GAP_MS);  // parameters, intermediates
    if (byte < 0x40 || byte > 0x7E) pending_byte = byte;                     // cut short
    return true;
}

}  // namespace

int console_read_key() {
    enter_raw_mode();
    int key = read_byte(-1);
    if (key == ESCAPE && read_escape_sequence()) key = 0;  // such keys have no character, as at the BIOS
    const bool terminal = mode_changed;
    restore_terminal();
    if (key == NO_BYTE || (terminal && key == CONTROL_D)) return CONSOLE_END_OF_INPUT;
    return key;
}

void console_offer_keys(std::string_view) {}

void console_begin_show() {
    // A process in the terminal's background would be stopped for changing its mode.
    if (show_on || !isatty(STDIN_FILENO) || !in_foreground() || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
    guard_terminal_mode();
    struct termios quiet = saved_mode;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    show_on = 1;
    set_own_mode(quiet);
}

void console_end_show() {
    if (show_on) restore_terminal();
}

namespace {

bool quiet_console = false;

}  // namespace

void console_set_quiet(bool quiet) { quiet_console = quiet; }

void console_write(std::string_view text) {
    if (quiet_console) return;
    end_status_line();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace pc
