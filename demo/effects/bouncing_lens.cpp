// Bouncing lens: a glass 51 pixels across sweeps left and right while it bounces like a ball,
// enlarging the picture beneath it, until the music reaches order 7.
#include "demo/effects/bouncing_lens.h"

#include "demo/data/cue_sheet.h"
#include "demo/music/player.h"
#include "demo/video/quit.h"

#include <cmath>
#include <numbers>

namespace {

constexpr std::uint16_t START_X = 26;
constexpr std::int16_t START_STEP = 2;
constexpr std::uint16_t PATH_MASK = 127;

// The phase of the bounce; a later run continues the path.
std::uint16_t path_phase = 0;

std::array<std::uint8_t, LENS_QUADRANT_SIDE * LENS_QUADRANT_SIDE> make_lens_scale() {
    std::array<std::uint8_t, LENS_QUADRANT_SIDE * LENS_QUADRANT_SIDE> scale{};
    for (int cy = 0; cy < LENS_QUADRANT_SIDE; ++cy) {
        for (int cx = 0; cx < LENS_QUADRANT_SIDE; ++cx) {
            const int d2 = cx * cx + cy * cy;
            if (d2 > 625) continue;
            // A sphere of radius sqrt(1250) seen from above: strongest at the centre.
            const double r = 6400.0 / (1.0 + std::sqrt(1250.0 - d2));
            scale[static_cast<std::size_t>(LENS_QUADRANT_SIDE * cy + cx)] = static_cast<std::uint8_t>(std::lround(r));
        }
    }
    return scale;
}

std::array<std::uint8_t, 128> make_lens_path() {
    std::array<std::uint8_t, 128> path{};
    for (std::size_t i = 0; i < path.size(); ++i)
        path[i] = static_cast<std::uint8_t>(
            std::lround(172.0 - 140.0 * std::sin(std::numbers::pi * static_cast<double>(i) / 128.0)));
    return path;
}

}  // namespace

const std::array<std::uint8_t, LENS_QUADRANT_SIDE* LENS_QUADRANT_SIDE> LENS_SCALE = make_lens_scale();
const std::array<std::uint8_t, 128> LENS_PATH_Y = make_lens_path();

void compose_lens_frame(Frame target, ConstFrame source, std::uint16_t x, std::uint16_t y) {
    copy_frame(target, source);
    for_each_lens_copy(
        x, y, [&](int to, int from) { target[static_cast<std::size_t>(to)] = source[static_cast<std::size_t>(from)]; });
}

void reset_lens_path() { path_phase = 0; }

void bouncing_lens() {
    copy_frame(screen(), back_buffer);
    std::uint16_t x = START_X;
    std::int16_t step = START_STEP;
    const Frame scratch = picture_buffer.scratch();

    for (;;) {
        x = static_cast<std::uint16_t>(x + step);
        path_phase = (path_phase + 1) & PATH_MASK;
        const std::uint16_t y = LENS_PATH_Y[path_phase];
        // The turn takes effect from the next frame; this one is drawn at x.
        if (x > 295 || x < 25) step = static_cast<std::int16_t>(-step);
        compose_lens_frame(scratch, back_buffer, x, y);

        wait_retrace();
        if (escape_pressed()) quit_demo();
        copy_frame(screen(), scratch);

        if (player_get_position().order >= CUE_LENS_END.order) return;
    }
}
