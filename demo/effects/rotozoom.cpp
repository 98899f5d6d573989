// Rotozoom window: the glow tile sampled along a turned, scaled and skewed grid, computed in the
// BackBuffer and copied into the middle of the Screen; during the last pattern the palette fades
// to black one step per music row.
#include "demo/effects/rotozoom.h"

#include "demo/data/cue_sheet.h"
#include "demo/data/roto_texture.h"
#include "demo/effects/sine_table.h"
#include "demo/music/player.h"
#include "demo/video/quit.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr std::uint8_t ZOOM_STEPS = 64;
constexpr unsigned TEXEL_MASK = ROTO_TEXTURE_SIDE - 1;

std::array<std::uint8_t, 256> make_roto_angle() {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const long angle = std::lround(127.0 * std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / 254.0));
        table[i] = static_cast<std::uint8_t>(angle & 0xFF);
    }
    return table;
}

// A coordinate with 12 fraction bits to its texel row or column, the tile's centre at 0.
std::size_t texel(std::int32_t coordinate) { return static_cast<std::size_t>(((coordinate >> 12) + 64) & TEXEL_MASK); }

void show_window() {
    const Frame destination = screen();
    for (std::size_t r = 0; r < ROTO_WINDOW_HEIGHT; ++r)
        std::memcpy(destination.data() + FRAME_WIDTH * (ROTO_WINDOW_TOP + r) + ROTO_WINDOW_LEFT,
                    back_buffer.data() + FRAME_WIDTH * r, ROTO_WINDOW_WIDTH);
}

}  // namespace

const std::array<std::int16_t, 320> ROTO_SINE = make_sine_table(128.0);
const std::array<std::uint8_t, 256> ROTO_ANGLE = make_roto_angle();
// clang-format off
const std::array<std::uint8_t, 64> ROTO_ZOOM = {
    64, 70, 76, 83, 88, 94, 100, 105, 109, 113, 117, 120, 123, 125, 127, 128,
    128, 128, 127, 125, 123, 120, 117, 113, 109, 105, 100, 94, 88, 83, 76, 70,
    64, 58, 52, 45, 40, 34, 28, 24, 20, 17, 13, 10, 8, 6, 4, 2,
    0, 2, 4, 6, 8, 10, 13, 17, 19, 23, 28, 34, 40, 45, 52, 58,
};
// clang-format on

RotoStep roto_step(std::uint8_t angle_counter, std::uint8_t zoom_counter) {
    const std::uint8_t theta = ROTO_ANGLE[angle_counter];
    const std::int32_t z = ROTO_ZOOM[zoom_counter % ZOOM_STEPS];
    return {ROTO_SINE[theta] * z, ROTO_SINE[theta + 64u] * z};
}

// Row by row with additions only: u and v walk along the row by the row's step (dc, ds), and
// the row's start (P, Q) moves down by the step, which grows by the skew at every row.
void draw_roto_window(Frame frame, RotoStep step) {
    std::int32_t ds = step.s;
    std::int32_t dc = step.c;
    std::int32_t p = -64 * step.s;
    std::int32_t q = -64 * step.c;
    for (std::size_t r = 0; r < ROTO_WINDOW_HEIGHT; ++r) {
        std::uint8_t* row = frame.data() + FRAME_WIDTH * r;
        std::int32_t u = -128 * step.c - p;
        std::int32_t v = -128 * step.s + q;
        for (std::size_t j = 0; j < ROTO_WINDOW_WIDTH; ++j) {
            row[j] = ROTO_TEXTURE[ROTO_TEXTURE_SIDE * texel(v) + texel(u)];
            u += dc;
            v += ds;
        }
        ds += ROTO_SKEW;
        dc += ROTO_SKEW;
        p += ds;
        q += dc;
    }
}

void rotozoom_scene() {
    set_palette(0, 256, ROTO_PALETTE.data());
    Palette working = ROTO_PALETTE;
    std::uint8_t angle_counter = 0;
    std::uint8_t zoom_counter = 0;
    std::uint8_t last_row = 0;

    for (;;) {
        ++angle_counter;
        zoom_counter = static_cast<std::uint8_t>((zoom_counter + 1) % ZOOM_STEPS);
        draw_roto_window(back_buffer, roto_step(angle_counter, zoom_counter));
        wait_retrace();
        if (escape_pressed()) quit_demo();
        const MusicPosition position = player_get_position();
        if (position.order >= CUE_ROTOZOOM_END.order) return;
        if (position.order == CUE_ROTOZOOM_FADE.order && position.row != last_row) {
            last_row = position.row;
            for (std::uint8_t& component : working)
                if (component > 0) --component;
            set_palette(0, 256, working.data());
        }
        show_window();
    }
}
