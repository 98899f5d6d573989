// Plasma credits: one credit line at a time, a moving plasma seen through the letters of the
// credits mask, entering with a white flash.
#pragma once

#include "demo/video/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One period of a cosine, 63 at both ends and 1 in the middle: the plasma's wave.
extern const std::array<std::uint8_t, 256> PLASMA_WAVE;

extern const Palette PLASMA_PALETTE_1;
extern const Palette PLASMA_PALETTE_2;
extern const Palette PLASMA_PALETTE_3;

// Decodes the credits mask and shows one credit line: `band_rows` rows of plasma through the mask
// from mask_row on, fading in from white to `palette`, until the music reaches `end_order`;
// Escape ends the demo. mask_row and screen_row are byte offsets (320 x row) into the mask image
// and the Screen; the first CREDITS_SHOWN_ROWS rows of the band are shown.
void plasma_credits(const Palette& palette, std::uint16_t mask_row, int band_rows, std::uint16_t screen_row,
                    std::uint8_t end_order);
// The plasma's moving phases carry over from one call to the next for the whole run; this puts
// them back where they stand when the program starts.
void reset_plasma_phases();

// Decodes a run-length stream into `destination` from offset `start` on and stops after the
// first item that brings the write offset to `limit` or beyond; a run is written whole even
// past the limit. Items: a byte of 193..255 is a run of (byte - 192) copies of the next byte,
// any other byte (192 included) is written once. The decoder never writes outside
// `destination` (a run is cut at its end) and stops when the stream runs out. Returns the
// write offset it stopped at (past the end of `destination` when a run was cut there).
std::size_t rle_decode(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination, std::size_t start,
                       std::size_t limit);

// One frame of plasma for `rows` rows of 320 pixels: the wave sum where the mask is set, 0
// where it is clear. `band` and `mask` hold at least 320 x rows bytes.
void compute_plasma_band(std::span<std::uint8_t> band, std::span<const std::uint8_t> mask, int rows,
                         std::uint8_t column_phase, std::uint8_t row_phase);
