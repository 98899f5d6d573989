// Turns display memory and the DAC (with its changes by scan line) into an RGB picture, as the
// monitor shows it: 320 x 200 in mode 0x13, 720 x 400 (9-dot cells) in the text modes.
#pragma once

#include "platform/vga.h"

#include <cstdint>
#include <span>

namespace pc {

struct DisplaySize {
    int width;
    int height;
};

// The size of the picture the display shows for the mode in force.
DisplaySize display_size(const VgaState& state);

// Fills `pixels` (display_size width * height, 0x00RRGGBB) with the frame just scanned, each
// colour widened to 8 bits a component (platform/dac_colour.h).
void render_display(const VgaState& state, std::span<std::uint32_t> pixels);

// CRC-32 (zlib's) of what the frame shows in memory: the 64000 bytes of mode 0x13, or the visible
// character/attribute cells of a text mode.
std::uint32_t display_memory_crc(const VgaState& state);
// CRC-32 of the 768 DAC bytes as 6-bit values, in entry order, as the DAC is now.
std::uint32_t dac_crc(const VgaState& state);

}  // namespace pc
