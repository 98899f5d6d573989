// Window keys as the PC keyboard sends them: set-1 scan codes and the characters the BIOS puts
// in the key buffer (US layout).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pc {

struct PcKey {
    std::uint8_t scan_code;  // set-1 make code; 0: the key has none
    std::uint8_t character;  // what a press types; 0 for none
};

// The PC key for an SDL key with the modifiers held (shift, caps lock, control, num lock).
// Extended keys (arrows, the navigation block) give their code without the E0 prefix.
PcKey pc_key(SDL_Scancode key, Uint16 modifiers);

}  // namespace pc
