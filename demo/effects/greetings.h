// Rippling title and greetings: a waving title band over greetings stepping down the Screen.
#pragma once

#include "demo/data/cue_sheet.h"
#include "demo/video/block_font.h"
#include "demo/video/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A sine-shaped displacement of 0..10 pixels around 5, one period over 64 positions.
extern const std::array<std::uint8_t, 64> RIPPLE_WAVE;

inline constexpr std::size_t GREETINGS_LINES = 49;
extern const Text<GREETINGS_LINES> GREETINGS_TEXT;

// Screen offset of the top-left pixel of greetings line k: row 50 + 4 k at x = 0.
inline constexpr std::size_t SCROLL_STEPS = GREETINGS_LINE_STEPS;
inline constexpr std::array<std::uint16_t, SCROLL_STEPS> SCROLL_POSITIONS = [] {
    std::array<std::uint16_t, SCROLL_STEPS> positions{};
    for (std::size_t k = 0; k < SCROLL_STEPS; ++k) positions[k] = static_cast<std::uint16_t>(16000 + 1280 * k);
    return positions;
}();

// The title band: 320 x 50 pixels, kept in rows 100..149 of the BackBuffer between frames and
// shown in rows 0..49 of the Screen.
inline constexpr std::size_t BAND_ROWS = 50;
inline constexpr std::size_t BAND_OFFSET = 32000;

// Fades the rippling title in, then steps the greetings down the Screen, until the music reaches
// the greetings' end cue; Escape ends the demo after the fade.
void greetings_scene();

// Computes the band for the wave phase into rows 100..149 of `frame`: each pixel of the title
// picture shifted by the wave across and down, shown with its palette entry (value + 56).
void compute_ripple_band(Frame frame, std::uint8_t phase);
