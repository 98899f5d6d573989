// Full screen on and off. On X11 the change is a request to the window manager; where none runs
// (a bare X server), nobody acts on it: the window keeps its place and size while SDL takes the
// change as done and sizes its surface for it, so the picture came out shifted and cropped. There
// the window is placed by hand: on the display's bounds, and back where it was.
#pragma once

#include <SDL.h>

namespace pc {

class WindowFullscreen {
public:
    // Turns full screen (the desktop's size) on or off for `window`.
    void set(SDL_Window* window, bool fullscreen);
    // For a window created full screen: makes it so where no window manager did.
    void settle_created(SDL_Window* window);

private:
    void fill_display(SDL_Window* window);

    SDL_Rect windowed_{0, 0, 0, 0};  // where the window was before a full screen made by hand
};

}  // namespace pc
