// Starting an SDL subsystem the way this program needs it: the terminal's own signal handling
// stays in force (Ctrl+C restores the console and ends the program; SDL must not swallow it).
#pragma once

#include <SDL.h>

namespace pc {

inline bool start_sdl_subsystem(Uint32 flags) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(flags) == 0;
}

}  // namespace pc
