// What the parts of the virtual PC tell each other: the active backend, the refresh that the
// beam's retrace produces, the devices' ports, and the resets of a machine start.
#pragma once

#include "platform/backend.h"
#include "platform/vga.h"

#include <cstdint>
#include <memory>

namespace pc {

// The backend the machine was started with; whether open_display has run since.
Backend& active_backend();
bool display_is_open();

// At the start of each vertical retrace while the display is open: the scheduled keys of the
// frame, the backend's present, then the frame's shots and trace line.
void refresh_display(const VgaState& state);

// The program's label for the trace line of this refresh.
TraceLabel current_trace_label();

// Put the VGA and the keyboard back to their power-on state, at each machine start.
void reset_vga();
void reset_keyboard();

// The VGA's ports: the DAC, the CRT controller and input status register 1 (others read 0xFF).
void vga_out_port(std::uint16_t port, std::uint8_t value);
std::uint8_t vga_in_port(std::uint16_t port);

// The whole keyboard (data port, mask, key buffer), kept at the start of a show and put back when
// the show starts again after a jump back.
struct KeyboardState;
std::shared_ptr<const KeyboardState> save_keyboard();
void restore_keyboard(const KeyboardState& state);

// The keyboard's side of the ports: the data port's last scan code and the interrupt mask.
std::uint8_t keyboard_data_port();
std::uint8_t interrupt_mask();
void set_interrupt_mask(std::uint8_t mask);

}  // namespace pc
