// Scene 3: the advert fades in on 80 x 25 text, brighter row by row like a wave down the page.
#pragma once

#include <array>
#include <cstdint>

// 20 colour triples R, G, B (6-bit): triple k colours text colour 1 on text row k + 2.
extern std::array<std::uint8_t, 60> fade_bands;

// The scene: mode 3, the advert written in black, then 80 frames of rising bands.
void fade_in_advert();
// One step of the fade: byte 0 rises by one up to 63 and the table moves up by one byte.
void shift_fade_bands();
// One frame: from the start of the vertical retrace, each triple goes into DAC entry 1 in the
// horizontal blanking at the end of the 16th scan line of its band.
void show_fade_bands();
