// Procedural sky building blocks.
#include "sky.h"

#include "noise.h"

// Turns a unit view direction into a gradient colour, added sunlight or a cloud cover, with no
// shared state, so a scene can combine the three in its own order.
Vec3 sky_gradient(const SkyGradient& g, const Vec3& d) {
    const double y = std::max(d.y, 0.0);
    if (y < g.middle_height) return lerp(g.horizon, g.middle, std::pow(y / g.middle_height, 0.7));
    return lerp(g.middle, g.zenith, std::pow((y - g.middle_height) / (1 - g.middle_height), 0.8));
}

Vec3 sun_light(const Vec3& d, const Vec3& sun, double size, const Vec3& colour, double glow) {
    const double c = dot(d, sun);
    const double angle = std::acos(std::clamp(c, -1.0, 1.0));
    const double disc = 1 - smoothstep(size * 0.85, size, angle);
    const double halo = glow * (std::exp(-angle * 9) * 0.6 + std::exp(-angle * 2.5) * 0.25);
    return colour * (disc * 12 + halo);
}

double cloud_cover(const Vec3& d, double scale, double density, double seed) {
    if (d.y <= 0.01) return 0;
    // Point on a flat layer above the viewer; stretched along x for streaky bands.
    const double t = 1 / (d.y + 0.08);
    const Vec3 p{d.x * t * scale * 0.5, seed, d.z * t * scale * 1.6};
    const double n = fbm3(p, 5) * 0.5 + 0.5;
    // With density 0.45, cover starts at noise 0.55 and is full at 0.8. The second factor is zero
    // at d.y 0.01, so the early return above leaves no visible edge.
    return smoothstep(1 - density, 1 - density + 0.25, n) * smoothstep(0.01, 0.12, d.y);
}
