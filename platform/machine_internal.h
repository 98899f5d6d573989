// What the parts of the virtual PC tell each other: the active backend, the keyboard's ports,
// and the resets of a machine start.
#pragma once

#include "platform/backend.h"

#include <cstdint>

namespace pc {

Backend& active_backend();
bool display_is_open();

void reset_vga();
void reset_keyboard();

std::uint8_t keyboard_data_port();
std::uint8_t interrupt_mask();
void set_interrupt_mask(std::uint8_t mask);

}  // namespace pc

namespace pc {

// The program's label for the trace line of this refresh.
TraceLabel current_trace_label();

}  // namespace pc
