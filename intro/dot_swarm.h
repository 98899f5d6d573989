// Scene 2: a ribbon of dots winding over the 320 x 200 screen with a text scroller below it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t SWARM_CURVE_SIZE = 1000;
inline constexpr int SWARM_DOTS = 151;   // dots along each copy of the curve
inline constexpr int SWARM_COPIES = 16;  // trail copies, black (oldest) to white (newest)

// One period of a smooth wave around 100 with values 16 to 184.
extern const std::array<std::uint8_t, SWARM_CURVE_SIZE> SWARM_CURVE;
// The scroller's text: its length byte, then the characters in code page 437.
extern const std::array<std::uint8_t, 50> SCROLL_TEXT;
// The bit of glyph column c, 0 the leftmost.
inline constexpr std::array<std::uint8_t, 8> SCROLL_BIT_MASKS = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
// The colour of glyph row j: blue at the top and bottom, light cyan in the middle.
inline constexpr std::array<std::uint8_t, 8> SCROLL_ROW_COLOURS = {1, 9, 3, 11, 11, 3, 9, 1};

// Runs the scene until a key is waiting at the end of a step; the key stays in the buffer.
void dot_swarm_scroller();
