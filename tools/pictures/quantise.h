// Reduces a true-colour picture to 256 colours of 6-bit components with libimagequant.
#pragma once

#include <cstdint>
#include <vector>

#include "archive_writer.h"
#include "ray_tracer.h"

struct Colour6 {
    std::uint8_t r, g, b;  // 0..63 each
};

// A colour that must be in the palette, at a given entry.
struct PinnedColour {
    std::uint8_t entry;
    Colour6 colour;
};

struct QuantiseOptions {
    double dithering = 0;  // 0 = none, 1 = full error diffusion
    std::vector<PinnedColour> pinned;
};

// The palette is ordered by brightness, except for the pinned entries.
archive::Picture quantise(const ColourImage& image, const QuantiseOptions& options);

// The 6-bit component for a display value 0..1.
std::uint8_t to_6bit(double value);
