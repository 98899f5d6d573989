// The rippling title: a 320 x 200 picture of the word in italic script (pixel (x, y) at
// 320 y + x, values 0..179, the title only in rows 20..47 and columns 16..308), directly followed
// by its palette, laid out for the values shifted up by 56: the program shows value p with
// palette entry p + 56. Made by tools/ripple_picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "demo/data/artwork.h"

inline constexpr std::size_t RIPPLE_PICTURE_WIDTH = 320;
inline constexpr std::size_t RIPPLE_PICTURE_HEIGHT = 200;
inline constexpr std::size_t RIPPLE_PICTURE_SIZE = RIPPLE_PICTURE_WIDTH * RIPPLE_PICTURE_HEIGHT;
inline constexpr int RIPPLE_TOP_VALUE = 179;
inline constexpr int RIPPLE_ENTRY_SHIFT = 56;
static_assert(RIPPLE_TOP_VALUE + RIPPLE_ENTRY_SHIFT <= 255, "every shifted value names a palette entry");

using RippleArtwork = PalettedArtwork<RIPPLE_PICTURE_SIZE>;
static_assert(sizeof(RippleArtwork) == 64768, "picture and palette form one block");

extern const RippleArtwork RIPPLE_ARTWORK;
inline const std::array<std::uint8_t, RIPPLE_PICTURE_SIZE>& RIPPLE_PICTURE = RIPPLE_ARTWORK.pixels;
inline const std::array<std::uint8_t, ARTWORK_PALETTE_SIZE>& RIPPLE_PALETTE = RIPPLE_ARTWORK.palette;
