// Record 5: the dissolve order of a pane breaking from a point of impact: the cracks run out first,
// then the shards go one after another from the impact outwards, each with a slight gradient.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "noise.h"
#include "pictures.h"
#include "vector.h"

namespace {

constexpr double IMPACT_X = 178, IMPACT_Y = 90;
constexpr int CRACK_STEPS = 16;   // values 0..15 draw the cracks
constexpr int SHARD_SPREAD = 14;  // values across one shard
constexpr double RADIAL_WEIGHT = 0.3;

struct Seed {
    double x, y;
    double order;  // when the shard goes, smaller first
};

}  // namespace

archive::Image shard_mask() {
    // Shards: seeds on rings around the impact, denser near it, each ring turned at random.
    Random random(77);
    std::vector<Seed> seeds;
    seeds.push_back({IMPACT_X, IMPACT_Y, 0});
    double radius = 9;
    for (int ring = 0; radius < 420; ++ring) {
        const int count = 7 + ring * 3;
        const double turn = random.uniform() * 6.2832;
        for (int i = 0; i < count; ++i) {
            const double a = turn + (i + random.range(-0.3, 0.3)) * 6.2832 / count;
            const double r = radius * random.range(0.85, 1.15);
            seeds.push_back(
                {IMPACT_X + std::cos(a) * r, IMPACT_Y + std::sin(a) * r, r + random.range(-0.3, 0.3) * radius});
        }
        radius *= 1.42;
    }
    std::stable_sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.order < b.order; });

    // Nearest and second-nearest seed of every pixel; the crack runs where they are equally near.
    std::vector<int> owner(archive::IMAGE_SIZE);
    std::vector<double> edge(archive::IMAGE_SIZE);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Distances count the radial part less than the sideways part, so that shards come out
            // long and thin, pointing away from the impact like the pieces of a struck pane.
            const double rx = px - IMPACT_X, ry = py - IMPACT_Y;
            const double rl = std::max(1e-6, std::hypot(rx, ry));
            const double ux = rx / rl, uy = ry / rl;
            int best = 0;
            double d1 = 1e18, d2 = 1e18;
            for (int i = 0; i < static_cast<int>(seeds.size()); ++i) {
                const double dx = px - seeds[i].x, dy = py - seeds[i].y;
                const double radial = dx * ux + dy * uy, sideways = dx * uy - dy * ux;
                const double d = radial * radial * RADIAL_WEIGHT + sideways * sideways;
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                    best = i;
                } else if (d < d2) {
                    d2 = d;
                }
            }
            const std::size_t p = static_cast<std::size_t>(y * 320 + x);
            owner[p] = best;
            edge[p] = std::sqrt(d2) - std::sqrt(d1);  // about twice the distance to the crack
        }

    // Extent of every shard along its outward direction, for the gradient inside it.
    const int n = static_cast<int>(seeds.size());
    std::vector<double> low(static_cast<std::size_t>(n), 1e9), high(static_cast<std::size_t>(n), -1e9);
    std::vector<int> used(static_cast<std::size_t>(n), 0);
    auto outward = [&](int s, double px, double py) {
        const double dx = seeds[s].x - IMPACT_X, dy = seeds[s].y - IMPACT_Y;
        const double len = std::max(1e-6, std::hypot(dx, dy));
        return ((px - seeds[s].x) * dx + (py - seeds[s].y) * dy) / len;
    };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int s = owner[static_cast<std::size_t>(y * 320 + x)];
            const double t = outward(s, x + 0.5, y + 0.5);
            low[static_cast<std::size_t>(s)] = std::min(low[static_cast<std::size_t>(s)], t);
            high[static_cast<std::size_t>(s)] = std::max(high[static_cast<std::size_t>(s)], t);
            used[static_cast<std::size_t>(s)] = 1;
        }
    // Shards on screen, in their order, spread over the values after the cracks.
    std::vector<int> rank(static_cast<std::size_t>(n), 0);
    int visible = 0;
    for (int s = 0; s < n; ++s)
        if (used[static_cast<std::size_t>(s)]) rank[static_cast<std::size_t>(s)] = visible++;
    const double last_base = 255 - SHARD_SPREAD;

    archive::Image mask{};
    const double far = std::hypot(std::max(IMPACT_X, 320 - IMPACT_X), std::max(IMPACT_Y, 200 - IMPACT_Y));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::size_t p = static_cast<std::size_t>(y * 320 + x);
            const int s = owner[p];
            if (edge[p] < 0.9) {
                const double d = std::hypot(x + 0.5 - IMPACT_X, y + 0.5 - IMPACT_Y) / far;
                mask[p] = static_cast<std::uint8_t>(
                    std::min(CRACK_STEPS - 1, static_cast<int>(std::pow(d, 0.8) * CRACK_STEPS)));
                continue;
            }
            const double base =
                CRACK_STEPS + (last_base - CRACK_STEPS) * rank[static_cast<std::size_t>(s)] / std::max(1, visible - 1);
            const double span = std::max(1e-6, high[static_cast<std::size_t>(s)] - low[static_cast<std::size_t>(s)]);
            const double t = (outward(s, x + 0.5, y + 0.5) - low[static_cast<std::size_t>(s)]) / span;
            mask[p] =
                static_cast<std::uint8_t>(std::clamp(static_cast<int>(base + t * (SHARD_SPREAD + 0.999)), 0, 255));
        }

    // Every step of the dissolves should change some pixels: a step that no shard reached takes one
    // pixel from the nearest step that has pixels to spare (a change of one frame for that pixel).
    std::array<int, 256> count{};
    for (std::uint8_t v : mask) ++count[v];
    for (int v = 0; v < 256; ++v) {
        if (count[static_cast<std::size_t>(v)] > 0) continue;
        for (int step = 1; step < 256; ++step) {
            const int donor = v + ((step & 1) ? (step + 1) / 2 : -(step / 2));
            if (donor < 0 || donor > 255 || count[static_cast<std::size_t>(donor)] < 2) continue;
            const auto pixel = std::find(mask.begin(), mask.end(), static_cast<std::uint8_t>(donor));
            *pixel = static_cast<std::uint8_t>(v);
            --count[static_cast<std::size_t>(donor)];
            ++count[static_cast<std::size_t>(v)];
            break;
        }
    }
    return mask;
}
