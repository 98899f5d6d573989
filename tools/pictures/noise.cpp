// Integer hashing and Perlin-style gradient noise.
#include "noise.h"

#include <cmath>

// Mixes integers into well-spread 32-bit values and builds gradient noise in one and three
// dimensions from them. A position is split into a lattice cell and a fraction, the corners of the
// cell are hashed to pick slopes, and their contributions are blended with a smooth fade. The
// fractal sums add octaves of that noise and divide by the total amplitude. Nothing is stored
// between calls, so equal inputs give equal results on any thread.
std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// The nesting makes the order of the arguments matter. The added constant keeps a zero c from
// entering as zero, which the one-argument hash returns unchanged.
std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return hash32(a ^ hash32(b ^ hash32(c + 0x9e3779b9u)));
}

namespace {

// First and second derivatives vanish at 0 and 1, so no creases show at cell borders.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double gradient(int ix, int iy, int iz, double fx, double fy, double fz) {
    // One of the twelve edge directions of a cube, picked by the lattice hash.
    switch (hash32(static_cast<std::uint32_t>(ix), static_cast<std::uint32_t>(iy), static_cast<std::uint32_t>(iz)) %
            12) {
    case 0: return fx + fy;
    case 1: return -fx + fy;
    case 2: return fx - fy;
    case 3: return -fx - fy;
    case 4: return fx + fz;
    case 5: return -fx + fz;
    case 6: return fx - fz;
    case 7: return -fx - fz;
    case 8: return fy + fz;
    case 9: return -fy + fz;
    case 10: return fy - fz;
    default: return -fy - fz;
    }
}

}  // namespace

double noise3(const Vec3& p) {
    const double flx = std::floor(p.x), fly = std::floor(p.y), flz = std::floor(p.z);
    // The cast alone would round towards zero: -0.3 must give cell -1 and fraction 0.7.
    const int ix = static_cast<int>(flx), iy = static_cast<int>(fly), iz = static_cast<int>(flz);
    const double fx = p.x - flx, fy = p.y - fly, fz = p.z - flz;
    const double u = fade(fx), v = fade(fy), w = fade(fz);
    auto g = [&](int dx, int dy, int dz) { return gradient(ix + dx, iy + dy, iz + dz, fx - dx, fy - dy, fz - dz); };
    auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    const double x00 = mix(g(0, 0, 0), g(1, 0, 0), u), x10 = mix(g(0, 1, 0), g(1, 1, 0), u);
    const double x01 = mix(g(0, 0, 1), g(1, 0, 1), u), x11 = mix(g(0, 1, 1), g(1, 1, 1), u);
    return mix(mix(x00, x10, v), mix(x01, x11, v), w);
}

double fbm3(Vec3 p, int octaves) {
    double sum = 0, amplitude = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * noise3(p);
        norm += amplitude;
        amplitude *= 0.5;
        p = Vec3{p.x * 2.03 + 17.1, p.y * 2.03 - 3.7, p.z * 2.03 + 9.3};
    }
    // Two octaves give a norm of 0.75; octaves must be at least 1.
    return sum / norm;
}

double noise1(double x, std::uint32_t seed) {
    const double fl = std::floor(x);
    const int i = static_cast<int>(fl);
    const double f = x - fl;
    auto slope = [&](int k) { return (hash32(static_cast<std::uint32_t>(k), seed) / 4294967295.0) * 2 - 1; };
    const double a = slope(i) * f, b = slope(i + 1) * (f - 1);
    // Slopes 1 and -1 meet at 0.5 halfway, hence the doubling.
    return 2 * (a + (b - a) * fade(f));
}

double fbm1(double x, int octaves, std::uint32_t seed) {
    double sum = 0, amplitude = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * noise1(x, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amplitude;
        amplitude *= 0.5;
        x *= 2.1;
    }
    return sum / norm;
}
