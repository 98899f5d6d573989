// The layout of an embedded picture or texture that is directly followed by its palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// 256 colours of three 6-bit components.
inline constexpr std::size_t ARTWORK_PALETTE_SIZE = 768;

// `pixels` palette indices, row after row, then the palette, as one block.
template <std::size_t PIXELS>
struct PalettedArtwork {
    std::array<std::uint8_t, PIXELS> pixels;
    std::array<std::uint8_t, ARTWORK_PALETTE_SIZE> palette;
};
