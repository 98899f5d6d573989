// The rotozoom's tile: a 128 x 128 radial glow (texel (tx, ty) at 128 ty + tx), red at the centre
// through magenta and violet to dark blue at the edges, directly followed by its palette.
// Made by tools/roto_texture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "demo/data/artwork.h"

inline constexpr std::size_t ROTO_TEXTURE_SIDE = 128;
inline constexpr std::size_t ROTO_TEXTURE_SIZE = ROTO_TEXTURE_SIDE * ROTO_TEXTURE_SIDE;

using RotoArtwork = PalettedArtwork<ROTO_TEXTURE_SIZE>;
static_assert(sizeof(RotoArtwork) == 17152, "texture and palette form one block");

extern const RotoArtwork ROTO_ARTWORK;
inline const std::array<std::uint8_t, ROTO_TEXTURE_SIZE>& ROTO_TEXTURE = ROTO_ARTWORK.pixels;
inline const std::array<std::uint8_t, ARTWORK_PALETTE_SIZE>& ROTO_PALETTE = ROTO_ARTWORK.palette;
