// The advert program: its sequence of scenes and the operations they share.
#pragma once

#include <cstdint>
#include <string_view>

// The whole program: collapse, dot swarm, fade-in, reprint. Returns the exit code.
int intro_main();

// Scene 1: the start-up text screen's rows lose one scan line per frame.
void collapse_text();
// Waits until the display is in vertical retrace (at once if it already is), then until it ends.
void wait_retrace_end();
// Waits until the display is out of vertical retrace (at once if it already is), then until the
// next retrace starts.
void wait_retrace_start();
// Points rom_font at the BIOS 8 x 8 character table.
void get_rom_font();
// Scene 4: the start-up text mode again, the advert in bright white.
void reprint_advert();

// The 8 x 8 character table: glyph c at 8 c, one byte a pixel row, bit 7 the leftmost pixel.
extern const std::uint8_t* rom_font;

// The scene now running, for the frame trace.
std::string_view intro_step();
void enter_intro_step(std::string_view step);
