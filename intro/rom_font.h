// The BIOS 8 x 8 character table, as the dot swarm's scroller reads it.
#pragma once

#include <cstdint>

// The 8 x 8 character table: glyph c at 8 c, one byte a pixel row, bit 7 the leftmost pixel.
extern const std::uint8_t* rom_font;

// Points rom_font at the BIOS 8 x 8 character table.
void get_rom_font();
