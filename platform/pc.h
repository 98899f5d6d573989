// The virtual PC that both programs run on: display memory, the VGA and keyboard ports, the
// BIOS video services, the frame clock and the busy-wait idle. Programs are written against
// this header as DOS programs were written against the hardware.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

// ---- Display memory -------------------------------------------------------------------------

inline constexpr std::size_t GRAPHICS_MEMORY_SIZE = 64000;  // mode 0x13: 320 x 200, one byte a pixel
inline constexpr std::size_t TEXT_MEMORY_SIZE = 32768;      // segment B800h: character, attribute

// The mode 0x13 frame at A000h. Whatever is written shows at the next refresh.
std::span<std::uint8_t, GRAPHICS_MEMORY_SIZE> graphics_memory();
// The text cells at B800h: byte 2 * (80 * row + column) is the character, the next its attribute.
std::span<std::uint8_t, TEXT_MEMORY_SIZE> text_memory();

// ---- Ports ----------------------------------------------------------------------------------

inline constexpr std::uint16_t PIC_MASK_PORT = 0x21;       // master interrupt controller mask
inline constexpr std::uint16_t KEYBOARD_DATA_PORT = 0x60;  // last set-1 scan code received
inline constexpr std::uint16_t DAC_WRITE_INDEX_PORT = 0x3C8;
inline constexpr std::uint16_t DAC_DATA_PORT = 0x3C9;
inline constexpr std::uint16_t CRTC_INDEX_PORT = 0x3D4;
inline constexpr std::uint16_t CRTC_DATA_PORT = 0x3D5;
inline constexpr std::uint16_t INPUT_STATUS_PORT = 0x3DA;

inline constexpr std::uint8_t STATUS_DISPLAY_DISABLED = 0x01;  // bit 0: horizontal or vertical blanking
inline constexpr std::uint8_t STATUS_VERTICAL_RETRACE = 0x08;  // bit 3

// CRT controller registers.
inline constexpr std::uint8_t CRTC_MAXIMUM_SCAN_LINE = 9;
inline constexpr std::uint8_t CRTC_CURSOR_START = 0x0A;  // first line of the cursor in its cell
inline constexpr std::uint8_t CRTC_CURSOR_END = 0x0B;    // last line
inline constexpr std::uint8_t CRTC_CURSOR_HIGH = 0x0E;   // cell offset of the cursor, high byte
inline constexpr std::uint8_t CRTC_CURSOR_LOW = 0x0F;    // and low byte
inline constexpr std::uint8_t CURSOR_OFF = 0x20;         // in the cursor start register

inline constexpr std::uint8_t PIC_KEYBOARD_LINE = 0x02;  // mask bit of interrupt line 1

// Set-1 scan codes of a key pressed; the release sends the same code with SCAN_RELEASE set.
inline constexpr std::uint8_t SCAN_ESCAPE = 0x01;
inline constexpr std::uint8_t SCAN_ENTER = 0x1C;
inline constexpr std::uint8_t SCAN_SPACE = 0x39;
inline constexpr std::uint8_t SCAN_RELEASE = 0x80;

// Writes a byte to an I/O port. Known ports: the DAC index and data (three writes make an entry;
// only the low 6 bits count; the index then steps on), the CRT controller index and data, the
// interrupt controller mask (bit 1 set: no key reaches the key buffer). Others are ignored.
void out_port(std::uint16_t port, std::uint8_t value);
// Reads a port: input status register 1 (the beam's state now), the keyboard data port (the last
// scan code), the interrupt controller mask, the CRT controller data. Reading never moves the beam.
std::uint8_t in_port(std::uint16_t port);

// Polls input status register 1 until (status & bits) != 0 equals `set`; returns at once when it
// already does. The beam moves on only here and in idle(): each time it reaches the start of the
// vertical retrace, the display shows the frame just scanned and the music runs on by 1/70 s.
void wait_input_status(std::uint8_t bits, bool set);

// One pass of a busy wait that polls no retrace (waits for the music): lets the display, the window
// and the sound run on until the next refresh.
void idle();

// Refreshes shown since the display opened; frame 0 is the first.
std::uint32_t frame_number();

// ---- BIOS video -----------------------------------------------------------------------------

inline constexpr std::uint8_t MODE_TEXT_80X25 = 0x03;
inline constexpr std::uint8_t MODE_GRAPHICS_320X200 = 0x13;

// Sets a video mode as the BIOS does: clears display memory, loads the standard VGA default
// palette into the DAC, resets the CRT controller and the attribute controller. Text modes
// 0..3 and 7; 0x13 graphics.
void set_video_mode(std::uint8_t mode);
std::uint8_t video_mode();

}  // namespace pc
