// The text modes on the display: character cells through the font, attributes through the
// attribute controller and the DAC, the row height from the Maximum Scan Line register, the
// blinking cursor.
#pragma once

#include "platform/vga.h"

#include <array>
#include <cstdint>
#include <span>

namespace pc {

// The DAC that a text mode set loads: the 64 EGA colours in entries 0..63, entry i with R, G and
// B each 42 for its high bit (i bits 2, 1, 0) plus 21 for its low bit (bits 5, 4, 3); the rest black.
extern const std::array<std::uint8_t, 768> DEFAULT_TEXT_PALETTE;

// Renders the 720 x 400 picture of a text mode into `pixels` (0x00RRGGBB).
void render_text_display(const VgaState& state, std::span<std::uint32_t> pixels);

// Sets up the text geometry, font, registers and cells of a BIOS text mode set; `rows` is 25,
// 43 or 50 (the last two with the 8 x 8 font).
void reset_text_mode(VgaState& state, int rows);

}  // namespace pc
