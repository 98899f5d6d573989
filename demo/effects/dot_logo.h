// Glowing dot logo: the group's name written in glowing dots, turned in 3D and slid away.
#pragma once

#include "demo/video/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>

// 1024 sin(2 pi k / 256) for k = 0..319: the sine of an 8-bit angle k, its cosine at k + 64.
extern const std::array<std::int16_t, 320> LOGO_SINE;

// The soft dot: entry (r, col) is the rounded distance from the centre (5, 5) of the 11 x 11
// block; a dot adds 7 minus that to each pixel it covers.
inline constexpr int GLOW_BLOB_SIDE = 11;
extern const std::array<std::uint8_t, GLOW_BLOB_SIDE * GLOW_BLOB_SIDE> GLOW_BLOB;

// The logo's orientation: three 8-bit angles about the x, y and z axes.
struct LogoAngles {
    std::uint8_t x;
    std::uint8_t y;
    std::uint8_t z;
};

// Writes the logo dot by dot, holds it, turns it and slides it off, until the music reaches the
// logo's end cue; Escape ends the demo.
void dot_logo();

// Adds one dot with its top-left corner at column `x`, row `y` (0..319, 0..191) to `frame`,
// each byte modulo 256. Offsets run on past column 319 into the next row; bytes at offset
// 64000 or more are left out.
void add_glow_blob(Frame frame, int x, int y);

// Adds the dots of the first `count` logo points, turned by `angles` and seen in perspective,
// shifted `shift` columns, to `frame`. Dots whose corner lies off columns 0..319 or rows 0..191
// are left out.
void draw_logo_points(Frame frame, LogoAngles angles, std::size_t count, std::int16_t shift);
