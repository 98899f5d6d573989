// Mask dissolves: the Screen changes pixel by pixel in the order of the mask in the PictureBuffer.
#pragma once

#include "demo/video/frame.h"

#include <cstdint>

// Each lasts 256 frames; in frame s + 1 every pixel whose mask value is s changes: to colour 0
// (clear) or to the BackBuffer's pixel (reveal). DAC entry 0 is made black first.
void dissolve_clear();
void dissolve_reveal();

// One step: every pixel of `target` whose mask value is `step` takes the `source` pixel.
void dissolve_step(Frame target, ConstFrame source, ConstFrame mask, std::uint8_t step);
// One step that clears the selected pixels to colour 0.
void dissolve_clear_step(Frame target, ConstFrame mask, std::uint8_t step);
