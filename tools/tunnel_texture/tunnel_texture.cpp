// Paints the tunnel's wall: soft colour clouds on a 128 x 128 torus (so the texture wraps without
// a seam both ways) through a smooth 256-entry ramp, set in large panels: dark ribs across the
// tunnel every quarter of the texture and seams along it every eighth, each panel lit along one
// edge, so that the flight and the twist read at speed. Writes texture and palette as one block
// in a C++ source file.
//
//   tunnel_texture OUTPUT.cpp
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#include "demo/data/tunnel_texture.h"
#include "tools/artwork_source/artwork_source.h"

namespace {

constexpr int SIDE = static_cast<int>(TUNNEL_TEXTURE_SIDE);
constexpr double TURN = 2.0 * std::numbers::pi / SIDE;
constexpr double CLOUD_WEIGHT = 0.35;  // how strongly the clouds break up the broad layout
constexpr double RANK_WEIGHT = 0.7;    // how evenly the values are spread over the ramp
constexpr int RIB_STEP = SIDE / 4;     // texels between the ribs across the tunnel (along v)
constexpr int SEAM_STEP = SIDE / 8;    // texels between the seams along the tunnel (along u)

// The ramp the clouds are painted with, from the deep violet of the middle through blue and teal
// to the green of the sides, then orange and a pale yellow-white in the corners (6-bit R, G, B).
struct Stop {
    double at;
    double r, g, b;
};
constexpr std::array<Stop, 11> RAMP = {{
    {0.00, 10, 1, 20},
    {0.12, 26, 6, 40},
    {0.25, 42, 20, 58},
    {0.35, 30, 26, 58},
    {0.45, 10, 34, 46},
    {0.55, 8, 44, 26},
    {0.64, 20, 52, 12},
    {0.73, 44, 56, 10},
    {0.83, 62, 40, 8},
    {0.92, 63, 52, 26},
    {1.00, 63, 62, 46},
}};

// One cloud layer: cos(i u) cos(j v) with integer frequencies is periodic on the torus; its
// small phases keep the mirror symmetry rough rather than exact.
struct Wave {
    int i, j;
    double phase_u, phase_v, amplitude;
};

std::vector<Wave> make_waves() {
    std::mt19937 random(20261223u);
    auto unit = [&random] { return static_cast<double>(random()) / 4294967296.0; };
    std::vector<Wave> waves;
    for (int i = 0; i <= 9; ++i) {
        for (int j = 0; j <= 9; ++j) {
            if (i + j < 2 || i + j > 10) continue;  // no fine ripples: they only fizz in the distance
            const double frequency = std::hypot(i, j);
            // Fewer fine ripples than broad swells: soft, blurred clouds.
            const double amplitude = (0.3 + unit()) / std::pow(frequency, 1.6);
            waves.push_back({i, j, 0.6 * (unit() - 0.5), 0.6 * (unit() - 0.5), amplitude});
        }
    }
    return waves;
}

// 0 in the middle of the texture, rising toward the left and right edges and most of all toward
// the corners, with the clouds laid over it; stretched to fill the whole ramp.
std::array<double, SIDE * SIDE> cloud_field() {
    const std::vector<Wave> waves = make_waves();
    std::array<double, SIDE * SIDE> field{};
    for (int v = 0; v < SIDE; ++v)
        for (int u = 0; u < SIDE; ++u) {
            double cloud = 0.0;
            for (const Wave& w : waves)
                cloud += w.amplitude * std::cos(w.i * u * TURN + w.phase_u) * std::cos(w.j * v * TURN + w.phase_v);
            const double side = (1.0 + std::cos(u * TURN)) / 2.0;  // 1 at the left and right edges
            const double end = (1.0 + std::cos(v * TURN)) / 2.0;   // 1 at the top and bottom edges
            const double base = 0.55 * side + 0.15 * end + 0.3 * side * end;
            field[static_cast<std::size_t>(v * SIDE + u)] = base + CLOUD_WEIGHT * cloud;
        }
    // Spread the values over the ramp: part stretch, part rank, so that every colour of the
    // ramp covers a fair share of the wall.
    const auto [low, high] = std::minmax_element(field.begin(), field.end());
    const double offset = *low;
    const double range = *high - *low;
    std::vector<double> sorted(field.begin(), field.end());
    std::sort(sorted.begin(), sorted.end());
    for (double& t : field) {
        const double rank = static_cast<double>(std::lower_bound(sorted.begin(), sorted.end(), t) - sorted.begin()) /
                            static_cast<double>(sorted.size() - 1);
        t = (1.0 - RANK_WEIGHT) * (t - offset) / range + RANK_WEIGHT * rank;
    }
    return field;
}

// The panels: t darkened toward the ramp's deep end in the ribs and seams, a little lifted along
// the lit edge of each panel.
double panelled(double t, int u, int v) {
    auto groove = [](int at, int step, double half_width) {
        const int from_edge = std::min(at % step, step - at % step);
        return std::clamp(1.0 - (from_edge - half_width) / 1.5, 0.0, 1.0);
    };
    const double rib = groove(v, RIB_STEP, 2.5);
    const double seam = groove(u, SEAM_STEP, 1.0);
    const double lit = (v % RIB_STEP >= 3 && v % RIB_STEP < 6) ? 0.12 : 0.0;
    const double dark = std::max(rib, 0.8 * seam);
    return std::clamp((t + lit * (1.0 - t)) * (1.0 - 0.9 * dark), 0.0, 1.0);
}

// The ramp at position t, eased between stops so that no step of the ramp shows as an edge.
std::array<double, 3> ramp_colour(double t) {
    std::size_t k = 0;
    while (k + 2 < RAMP.size() && t > RAMP[k + 1].at) ++k;
    const Stop& a = RAMP[k];
    const Stop& b = RAMP[k + 1];
    const double f = std::clamp((t - a.at) / (b.at - a.at), 0.0, 1.0);
    const double e = f * f * (3.0 - 2.0 * f);
    const double m = 0.5 * f + 0.5 * e;  // half linear, half eased: smooth yet even
    return {a.r + (b.r - a.r) * m, a.g + (b.g - a.g) * m, a.b + (b.b - a.b) * m};
}

void write_source(const std::array<double, SIDE * SIDE>& field, const char* output) {
    std::vector<int> texture;
    // Entry 0 stays black: the screen shows it before the first frame and in the two pixels the
    // tunnel never writes. The wall uses the ramp in entries 1 to 255.
    for (int v = 0; v < SIDE; ++v)
        for (int u = 0; u < SIDE; ++u) {
            const double value = panelled(field[static_cast<std::size_t>(v * SIDE + u)], u, v);
            texture.push_back(1 + static_cast<int>(std::lround(value * 254.0)));
        }
    ArtworkPalette palette{};
    for (std::size_t entry = 1; entry < 256; ++entry) {
        const auto rgb = ramp_colour(static_cast<double>(entry - 1) / 254.0);
        for (std::size_t c = 0; c < 3; ++c) palette[3 * entry + c] = static_cast<int>(std::lround(rgb[c]));
    }
    const ArtworkSource source{"Generated by tools/tunnel_texture: the tunnel's wall texture followed by its palette.",
                               "demo/data/tunnel_texture.h", "TunnelArtwork TUNNEL_ARTWORK", 16};
    if (!write_artwork_source(output, source, texture, palette)) {
        std::fprintf(stderr, "tunnel_texture: cannot write %s\n", output);
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tunnel_texture OUTPUT.cpp\n");
        return 2;
    }
    write_source(cloud_field(), argv[1]);
    return 0;
}
