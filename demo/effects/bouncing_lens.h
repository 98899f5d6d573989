// Bouncing lens: a magnifying glass travelling over the picture in the BackBuffer.
#pragma once

#include "demo/video/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int LENS_QUADRANT_SIDE = 32;

// One quadrant of the lens, entry 32 cy + cx: the scale in 1/256 at which the lens pixel at
// offset (cx, cy) from the centre shows the picture, 0 outside the disc of radius 25.
extern const std::array<std::uint8_t, LENS_QUADRANT_SIDE * LENS_QUADRANT_SIDE> LENS_SCALE;
// The row of the lens centre over one bounce of 128 frames, 172 on the floor, 32 at the top.
extern const std::array<std::uint8_t, 128> LENS_PATH_Y;

// Shows the picture in the BackBuffer with the lens over it, a frame a retrace, until the music
// reaches the lens's end cue; Escape ends the demo.
void bouncing_lens();
// The phase of the bounce carries over from one run of the scene to the next for the whole run;
// this puts it back where it stands when the program starts.
void reset_lens_path();

// Copies the whole `source` into `target`, then draws the lens centred on column x, row y into
// it from `source`. Offsets are linear: a rim pixel beyond a screen side lands at the far end of
// the neighbouring row. x in 24..296 and y in 32..172 keep every access inside the frames.
void compose_lens_frame(Frame target, ConstFrame source, std::uint16_t x, std::uint16_t y);

// Calls copy(target_offset, source_offset) for each pixel the lens takes from the picture,
// with the lens centred on column x, row y; the offsets are linear and unchecked.
template <typename Copy>
void for_each_lens_copy(std::uint16_t x, std::uint16_t y, Copy copy) {
    const int p = 320 * y + x;
    for (int cy = 0; cy < LENS_QUADRANT_SIDE; ++cy) {
        for (int cx = 0; cx < LENS_QUADRANT_SIDE; ++cx) {
            const int r = LENS_SCALE[static_cast<std::size_t>(LENS_QUADRANT_SIDE * cy + cx)];
            if (r == 0) continue;
            const int dx = (r * cx) >> 8;
            const int dy = (r * cy) >> 8;
            const int below = 320 * (y + dy) + x;
            const int above = 320 * (y - dy) + x;
            copy(p + 320 * cy + cx, below + dx);
            copy(p + 320 * cy - cx, below - dx);
            copy(p - 320 * cy + cx, above + dx);
            copy(p - 320 * cy - cx, above - dx);
        }
    }
}
