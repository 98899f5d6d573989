// The window tests' way to the one window that the backend under test has open.
#pragma once

#include <SDL.h>

// The only SDL window of this process; null when none is open.
inline SDL_Window* only_window() {
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* found = SDL_GetWindowFromID(id)) return found;
    return nullptr;
}
