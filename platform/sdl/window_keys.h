// Window keys as the PC keyboard sends them: set-1 scan codes and the characters the BIOS puts
// in the key buffer (US layout).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace pc {

struct PcKey {
    std::uint8_t scan_code;  // set-1 make code; 0: the key has none
    std::uint8_t character;  // what a press types; 0 for none
};

// The PC key for an SDL key with the modifiers held (shift, caps lock, control, num lock).
// Extended keys (arrows, the navigation block) give their code without the E0 prefix.
PcKey pc_key(SDL_Scancode key, Uint16 modifiers);

// The window's own keys, which never reach the program: Alt+Enter switches full screen, F12
// saves a screenshot, Pause (or Ctrl+P) pauses picture and sound, Ctrl+M mutes the sound. In a
// show with chapters (`seek_keys`) Left and Right jump 10 s back and ahead, Page Up and Page Down
// to the previous and next chapter, Home to the start.
enum class HostKey {
    none,
    fullscreen,
    screenshot,
    pause,
    mute,
    seek_back,
    seek_ahead,
    previous_chapter,
    next_chapter,
    seek_start
};

HostKey host_key(SDL_Scancode key, Uint16 modifiers, bool seek_keys = false);

// The window's title, saying what the host keys have switched on and how to switch it off, and
// the chapter just jumped to (when not empty).
std::string window_title(const std::string& title, bool paused, bool muted, const std::string& chapter = {});

}  // namespace pc
