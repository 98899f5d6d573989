// Xlib reports a broken connection first to the process-wide I/O error handler, then to the
// display's exit handler, whose default ends the process. Both are replaced: the first only
// notes the loss (and keeps Xlib's multi-line report off the terminal), the second returns, after
// which Xlib treats every call on that display as failed instead of touching the socket again.
#include "platform/sdl/display_connection.h"

#include "platform/stderr_message.h"

#include <SDL_syswm.h>

#include <atomic>

namespace pc {
namespace {

std::atomic<bool> lost{false};

int note_lost_connection(Display*) {
    lost = true;
    return 0;
}

void keep_running(Display*, void*) { lost = true; }

// Before the window exists no exit handler of ours is on the display: the program's one line,
// instead of Xlib's report, then Xlib's exit.
int say_lost_connection(Display*) {
    lost = true;
    print_message("the display has gone away (the window system closed the connection)");
    return 0;
}

}  // namespace

void watch_display_connection_from_start() { XSetIOErrorHandler(say_lost_connection); }

void watch_display_connection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorHandler(note_lost_connection);
    XSetIOErrorExitHandler(info.info.x11.display, keep_running, nullptr);
}

bool display_connection_lost() { return lost; }

}  // namespace pc
