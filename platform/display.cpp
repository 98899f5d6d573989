// The monitor: mode 0x13 frames scanned line by line through the DAC as it was at each line,
// text modes through the text display.
#include "platform/display.h"

#include "platform/dac_colour.h"
#include "platform/pc.h"
#include "platform/text_display.h"

#include <zlib.h>

namespace pc {
namespace {

// One row of colour indices through the colours in force. Told that the three arrays are distinct,
// the compiler makes the loop with a third fewer instructions a pixel.
void look_up_row(const std::uint8_t* __restrict row, std::uint32_t* __restrict out,
                 const std::uint32_t* __restrict colours) {
    for (int x = 0; x < 320; ++x) out[x] = colours[row[x]];
}

// Each pixel row is two scan lines; a row takes the colours in force at its first line.
void render_graphics(const VgaState& state, std::span<std::uint32_t> pixels) {
    std::uint32_t colours[256];
    for (int entry = 0; entry < 256; ++entry) colours[entry] = widen_dac_colour(&state.dac_at_frame_start[3 * entry]);
    std::size_t next_change = 0;
    for (int y = 0; y < 200; ++y) {
        while (next_change < state.dac_changes.size() && state.dac_changes[next_change].line <= 2 * y) {
            const DacChange& change = state.dac_changes[next_change++];
            colours[change.entry] = widen_dac_colour(change.rgb);
        }
        look_up_row(state.graphics_memory.data() + 320 * y, pixels.data() + 320 * y, colours);
    }
}

std::uint32_t crc32_of(const std::uint8_t* bytes, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(size)));
}

}  // namespace

DisplaySize display_size(const VgaState& state) {
    if (state.mode == MODE_GRAPHICS_320X200) return {320, 200};
    return {720, 400};
}

void render_display(const VgaState& state, std::span<std::uint32_t> pixels) {
    if (state.mode == MODE_GRAPHICS_320X200)
        render_graphics(state, pixels);
    else
        render_text_display(state, pixels);
}

std::uint32_t display_memory_crc(const VgaState& state) {
    if (state.mode == MODE_GRAPHICS_320X200) return crc32_of(state.graphics_memory.data(), GRAPHICS_MEMORY_SIZE);
    return crc32_of(state.text_memory.data(), static_cast<std::size_t>(2 * 80 * state.text_rows));
}

std::uint32_t dac_crc(const VgaState& state) { return crc32_of(state.dac.data(), state.dac.size()); }

}  // namespace pc
