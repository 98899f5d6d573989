// Noticing that the window system has gone away (the X server ended or dropped the connection)
// without letting Xlib end the process: its default handler calls exit() from inside whatever
// SDL call met the error, and the shutdown then calls into SDL on a dead connection.
#pragma once

#include <SDL.h>

namespace pc {

// Called before SDL connects to the window system: a connection lost before the window exists
// ends the program with its own one line, not Xlib's.
void watch_display_connection_from_start();

// Watches the connection that `window` was made on. Safe to call again for a new window.
void watch_display_connection(SDL_Window* window);

// True once the connection has failed; no SDL video call may be made after that.
bool display_connection_lost();

}  // namespace pc
