// Texture tunnel: a flight down a textured tunnel that speeds up and twists with the music.
#pragma once

#include "demo/video/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The per-pixel maps of the upper half of the frame (entry 320 y + x, rows 0..99), all values
// 0..127: the distance along the tunnel and the position around it.
inline constexpr std::size_t TUNNEL_MAP_SIZE = FRAME_SIZE / 2;
using TunnelMap = std::array<std::uint8_t, TUNNEL_MAP_SIZE>;

// Depth then angle, one 64000-byte block, computed from their rules the first time they are
// asked for (not at program start: the first picture does not wait for them).
struct TunnelMaps {
    TunnelMap depth;
    TunnelMap angle;
};
const TunnelMaps& tunnel_maps();

// Flies down the tunnel, a frame a retrace, until the music reaches the tunnel's end cue; Escape
// ends the demo.
void texture_tunnel();
// The pattern quarter seen last carries over from one run of the scene to the next for the whole
// run; this puts it back to the first quarter, as when the program starts.
void reset_tunnel_quarter();

// One tunnel frame into `frame` at angle offset u and depth offset v. The upper half is drawn
// one pixel to the left of its map position and the lower half is the upper turned by half a
// turn; offsets 31999 and 63999 are left as they are.
void compute_tunnel_frame(Frame frame, std::uint8_t u, std::uint8_t v);
