// The monitor: mode 0x13 frames scanned line by line through the DAC as it was at each line,
// text modes through the text display.
#include "platform/display.h"

#include "platform/dac_colour.h"
#include "platform/pc.h"
#include "platform/text_display.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

// One row of colour indices through the colours in force. Told that the three arrays are distinct,
// the compiler makes the loop with a third fewer instructions a pixel.
void look_up_row(const std::uint8_t* __restrict row, std::uint32_t* __restrict out,
                 const std::uint32_t* __restrict colours) {
    for (int x = 0; x < 320; ++x) out[x] = colours[row[x]];
}

// Each pixel row is two scan lines; a row takes the colours in force at its first line. Only the
// rows for which `redo(y)` holds are written.
template <typename Redo>
void render_graphics_rows(const VgaState& state, std::span<std::uint32_t> pixels, Redo redo) {
    std::uint32_t colours[256];
    for (int entry = 0; entry < 256; ++entry) colours[entry] = widen_dac_colour(&state.dac_at_frame_start[3 * entry]);
    std::size_t next_change = 0;
    for (int y = 0; y < 200; ++y) {
        while (next_change < state.dac_changes.size() && state.dac_changes[next_change].line <= 2 * y) {
            const DacChange& change = state.dac_changes[next_change++];
            colours[change.entry] = widen_dac_colour(change.rgb);
        }
        if (redo(y)) look_up_row(state.graphics_memory.data() + 320 * y, pixels.data() + 320 * y, colours);
    }
}

bool same_change(const DacChange& a, const DacChange& b) {
    return a.line == b.line && a.entry == b.entry && std::equal(a.rgb, a.rgb + 3, b.rgb);
}

// The pixel rows whose colours are those of the last frame: the frame-start colours are the same
// and so is every change up to the row's first line (rows y with 2y before the first change that
// differs, or that only one of the frames has).
int rows_with_the_same_colours(const VgaState& state, const std::array<std::uint8_t, 768>& last_start,
                               const std::vector<DacChange>& last_changes) {
    if (state.dac_at_frame_start != last_start) return 0;
    const std::vector<DacChange>& changes = state.dac_changes;
    std::size_t common = 0;
    while (common < changes.size() && common < last_changes.size() &&
           same_change(changes[common], last_changes[common]))
        ++common;
    constexpr int NEVER = 2 * 200;
    const int first_differing_line = std::min(common < changes.size() ? int{changes[common].line} : NEVER,
                                              common < last_changes.size() ? int{last_changes[common].line} : NEVER);
    return std::min(200, (first_differing_line + 1) / 2);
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
        render_graphics_rows(state, pixels, [](int) { return true; });
    else
        render_text_display(state, pixels);
}

void FrameRenderer::render(const VgaState& state) {
    const DisplaySize size = display_size(state);
    if (size.width != size_.width || size.height != size_.height) {
        size_ = size;
        picture_.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0);
        graphics_last_ = false;
    }
    if (state.mode != MODE_GRAPHICS_320X200) {
        render_text_display(state, picture_);
        changed_rows_.clear();
        graphics_last_ = false;
        return;
    }
    changed_rows_.assign(200, 1);
    const int same_colours = graphics_last_ ? rows_with_the_same_colours(state, last_start_, last_changes_) : 0;
    render_graphics_rows(state, picture_, [&](int y) {
        const std::uint8_t* row = state.graphics_memory.data() + 320 * y;
        std::uint8_t* last = last_indices_.data() + 320 * y;
        const bool changed = y >= same_colours || std::memcmp(row, last, 320) != 0;
        if (changed) std::memcpy(last, row, 320);
        changed_rows_[static_cast<std::size_t>(y)] = changed ? 1 : 0;
        return changed;
    });
    last_start_ = state.dac_at_frame_start;
    last_changes_ = state.dac_changes;
    graphics_last_ = true;
}

std::uint32_t display_memory_crc(const VgaState& state) {
    if (state.mode == MODE_GRAPHICS_320X200) return crc32_of(state.graphics_memory.data(), GRAPHICS_MEMORY_SIZE);
    return crc32_of(state.text_memory.data(), static_cast<std::size_t>(2 * 80 * state.text_rows));
}

std::uint32_t dac_crc(const VgaState& state) { return crc32_of(state.dac.data(), state.dac.size()); }

}  // namespace pc
