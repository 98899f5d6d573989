// The tunnel's wall: a 128 x 128 texture (texel (u, v) at 128 v + u) of soft colour clouds that
// wraps in both directions, directly followed by its palette. Made by tools/tunnel_texture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "demo/data/artwork.h"

inline constexpr std::size_t TUNNEL_TEXTURE_SIDE = 128;
inline constexpr std::size_t TUNNEL_TEXTURE_SIZE = TUNNEL_TEXTURE_SIDE * TUNNEL_TEXTURE_SIDE;

using TunnelArtwork = PalettedArtwork<TUNNEL_TEXTURE_SIZE>;
static_assert(sizeof(TunnelArtwork) == 17152, "texture and palette form one block");

extern const TunnelArtwork TUNNEL_ARTWORK;
inline const std::array<std::uint8_t, TUNNEL_TEXTURE_SIZE>& TUNNEL_TEXTURE = TUNNEL_ARTWORK.pixels;
inline const std::array<std::uint8_t, ARTWORK_PALETTE_SIZE>& TUNNEL_PALETTE = TUNNEL_ARTWORK.palette;
