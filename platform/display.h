// Turns display memory and the DAC (with its changes by scan line) into an RGB picture, as the
// monitor shows it: 320 x 200 in mode 0x13, 720 x 400 (9-dot cells) in the text modes.
#pragma once

#include "platform/vga.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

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

// The frames of a display one after another into one picture that it keeps, the same pixels as
// render_display; in mode 0x13 a row is redone only where its colour indices or the colours in
// force along it differ from the last frame's, and the rows redone are told.
class FrameRenderer {
public:
    void render(const VgaState& state);
    std::span<const std::uint32_t> picture() const { return picture_; }
    DisplaySize size() const { return size_; }
    // Per row of the picture: nonzero where it may differ from the last render's picture (all
    // rows in the first frame of mode 0x13). Empty in the text modes: their rows are not told.
    std::span<const std::uint8_t> changed_rows() const { return changed_rows_; }

private:
    DisplaySize size_{0, 0};
    std::vector<std::uint32_t> picture_;
    std::vector<std::uint8_t> changed_rows_;
    bool graphics_last_ = false;  // the last frame was mode 0x13, into this picture
    std::array<std::uint8_t, 320 * 200> last_indices_{};
    std::array<std::uint8_t, 768> last_start_{};
    std::vector<DacChange> last_changes_;
};

// CRC-32 (zlib's) of what the frame shows in memory: the 64000 bytes of mode 0x13, or the visible
// character/attribute cells of a text mode.
std::uint32_t display_memory_crc(const VgaState& state);
// CRC-32 of the 768 DAC bytes as 6-bit values, in entry order, as the DAC is now.
std::uint32_t dac_crc(const VgaState& state);

}  // namespace pc
