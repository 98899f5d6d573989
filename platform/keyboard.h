// The keyboard as the programs see it: the scan code port (see pc.h), the BIOS key buffer that
// the interrupt handler fills while the keyboard line is not masked, and the backends' way in.
#pragma once

#include <cstdint>

namespace pc {

// A key event from the window or a headless script: the set-1 scan code (bit 7 set on release)
// and, for a press of a key that types, its character code (0 for none). The code always reaches
// the data port; a press reaches the key buffer only while the keyboard line is not masked, and
// never for Shift, Ctrl, Alt or a lock key, which only change the shift state.
void key_event(std::uint8_t scan_code, std::uint8_t character);

// BIOS keyboard service 01h: true when a keystroke waits in the buffer; it stays there.
bool key_waiting();

}  // namespace pc
