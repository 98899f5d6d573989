// Plasma credits: one credit line at a time, a moving plasma seen through the letters of the
// credits mask, entering with a white flash.
#pragma once

#include "demo/video/frame.h"

#include <cstdint>

extern const Palette PLASMA_PALETTE_1;
extern const Palette PLASMA_PALETTE_2;
extern const Palette PLASMA_PALETTE_3;

// mask_row and screen_row are byte offsets (320 x row) into the mask image and the Screen.
void plasma_credits(const Palette& palette, std::uint16_t mask_row, int band_rows,
                    std::uint16_t screen_row, std::uint8_t end_order);
