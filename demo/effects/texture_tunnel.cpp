// Texture tunnel: the wall texture looked up through the depth and angle maps, streaming ever
// faster at each quarter of a pattern and twisting back and forth every 16 rows.
#include "demo/effects/texture_tunnel.h"

#include "demo/data/cue_sheet.h"
#include "demo/data/tunnel_texture.h"
#include "demo/music/player.h"
#include "demo/video/quit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr std::uint8_t MAP_MASK = 127;
constexpr std::uint8_t ANGLE_STEP = 4;

// The pattern quarter seen at the previous frame; a later run starts from it.
std::uint8_t last_quarter = 0;

TunnelMaps make_tunnel_maps() {
    TunnelMaps maps{};
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double dx = x - 160;
            const double dy = 100 - y;
            const double r = std::sqrt(dx * dx + dy * dy);
            // Distance along the tunnel: 16384 / r rounded, halves upward, wrapping every 128.
            const auto depth = static_cast<long>(std::floor(16384.0 / r + 0.5));
            // Position around it: 256 units to a half turn from the left horizontal; the axis
            // column counts as one to the right so that it joins its neighbours.
            const double across = x == 160 ? 1.0 : dx;
            const auto angle = static_cast<long>(std::floor(std::atan2(dy, -across) * 256.0 / std::numbers::pi));
            const std::size_t i = static_cast<std::size_t>(320 * y + x);
            maps.depth[i] = static_cast<std::uint8_t>(depth & MAP_MASK);
            maps.angle[i] = static_cast<std::uint8_t>(angle & MAP_MASK);
        }
    }
    return maps;
}

}  // namespace

const TunnelMaps& tunnel_maps() {
    static const TunnelMaps maps = make_tunnel_maps();
    return maps;
}

// A block of map entries at a time: first every texel's place in the texture (a loop over bytes
// that vectorises), then the lookups and the two stores of each; about half the instructions of
// doing both a pixel at a time. Every entry writes its own two offsets, so the order is free.
void compute_tunnel_frame(Frame frame, std::uint8_t u, std::uint8_t v) {
    constexpr std::size_t BLOCK = 640;
    const TunnelMaps& maps = tunnel_maps();
    const std::uint8_t depth_offset = static_cast<std::uint8_t>(v + 1);
    std::array<std::uint16_t, BLOCK> texels;
    for (std::size_t start = 1; start < TUNNEL_MAP_SIZE; start += BLOCK) {
        const std::size_t count = std::min(BLOCK, TUNNEL_MAP_SIZE - start);
        const std::uint8_t* depth = maps.depth.data() + start;
        const std::uint8_t* angle = maps.angle.data() + start;
        for (std::size_t k = 0; k < count; ++k) {
            const auto tv = static_cast<std::uint8_t>((depth_offset + depth[k]) & MAP_MASK);
            const auto tu = static_cast<std::uint8_t>((u + angle[k]) & MAP_MASK);
            texels[k] = static_cast<std::uint16_t>(TUNNEL_TEXTURE_SIDE * tv + tu);
        }
        std::uint8_t* upper = frame.data() + start - 1;
        std::uint8_t* lower = frame.data() + FRAME_SIZE - 1 - start;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint8_t c = TUNNEL_TEXTURE[texels[k]];
            upper[k] = c;
            *(lower - k) = c;
        }
    }
}

void reset_tunnel_quarter() { last_quarter = 0; }

void texture_tunnel() {
    set_palette(0, 256, TUNNEL_PALETTE.data());
    std::uint8_t u = 0;      // angle offset
    std::uint8_t v = 0;      // depth offset
    std::uint8_t speed = 6;  // depth step per frame

    for (;;) {
        compute_tunnel_frame(back_buffer, u, v);

        wait_retrace();
        if (escape_pressed()) quit_demo();
        copy_frame(screen(), back_buffer);

        const MusicPosition position = player_get_position();
        const std::uint8_t quarter = position.row / 16;
        if (quarter != last_quarter) {
            ++speed;
            last_quarter = quarter;
        }
        if ((position.row & 16) == 0)
            u += ANGLE_STEP;
        else
            u -= ANGLE_STEP;
        v += speed;

        if (position.order >= CUE_TUNNEL_END.order) return;
    }
}
