// Rotozoom window: a tiled glow texture turning and zooming inside the silhouette's window.
#pragma once

#include "demo/data/rotozoom_window.h"
#include "demo/video/frame.h"

#include <array>
#include <cstdint>

// 128 sin(2 pi t / 256) for t = 0..319; the cosine of t is entry t + 64.
extern const std::array<std::int16_t, 320> ROTO_SINE;
// The swing of the angle: 127 sin(2 pi i / 254) rounded, modulo 256, for i = 0..255.
extern const std::array<std::uint8_t, 256> ROTO_ANGLE;
// The scale factor for each of the 64 steps of the zoom counter.
extern const std::array<std::uint8_t, 64> ROTO_ZOOM;
// Added to both step components from one window row to the next.
inline constexpr std::int32_t ROTO_SKEW = 100;

// Turns and zooms the tile inside the window of the silhouette on the Screen, fading out over its
// last pattern, until the music reaches the rotozoom's end cue; Escape ends the demo.
void rotozoom_scene();

// Sine and cosine of the angle times the scale, 12 fraction bits (4096: one texel per pixel),
// for the angle counter i and the zoom counter k.
struct RotoStep {
    std::int32_t s;
    std::int32_t c;
};
RotoStep roto_step(std::uint8_t angle_counter, std::uint8_t zoom_counter);

// Samples the texture into the top-left 256 x 128 pixels of `frame` (320 bytes a row), turned
// and scaled by `step` about the window's centre, each row's step growing by ROTO_SKEW.
void draw_roto_window(Frame frame, RotoStep step);
