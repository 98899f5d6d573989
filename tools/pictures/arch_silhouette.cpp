// Record 4: a stone window frame of gothic tracery around the rotozoom window; only its shape is
// used (as a one-colour silhouette), so the window and every opening in the tracery are entry 0.
#include <algorithm>
#include <cmath>
#include <vector>

#include "demo/data/rotozoom_window.h"
#include "noise.h"
#include "pictures.h"
#include "vector.h"

namespace {

// The screen shows pixels 1.2 times taller than wide: curves are drawn flatter to look round there.
constexpr double TALL = 1.2;

// A pointed (equilateral) arch opening: straight sides of the given width from the springing
// line down to the sill, two arcs of radius width meeting in a point above.
bool lancet(double x, double y, double centre_x, double width, double spring_y, double sill_y) {
    const double half = width / 2;
    if (y > sill_y || std::abs(x - centre_x) > half) return false;
    if (y >= spring_y) return true;
    return std::hypot(x - (centre_x - half), (y - spring_y) * TALL) <= width &&
           std::hypot(x - (centre_x + half), (y - spring_y) * TALL) <= width;
}

// A lancet with a cusped head: two small round bosses of stone jut in where the arcs begin.
bool cusped_lancet(double x, double y, double centre_x, double width, double spring_y, double sill_y) {
    if (!lancet(x, y, centre_x, width, spring_y, sill_y)) return false;
    const double r = width * 0.13;
    for (const double side : {-1.0, 1.0})
        if (std::hypot(x - (centre_x + side * width / 2), (y - spring_y) * TALL) < r) return false;
    return true;
}

// A quatrefoil: four round lobes around a small square.
bool quatrefoil(double x, double y, double cx, double cy, double lobe) {
    const double dx = x - cx, dy = (y - cy) * TALL;
    if (std::abs(dx) < lobe && std::abs(dy) < lobe) return true;
    return std::hypot(dx - lobe, dy) < lobe || std::hypot(dx + lobe, dy) < lobe || std::hypot(dx, dy - lobe) < lobe ||
           std::hypot(dx, dy + lobe) < lobe;
}

bool opening(int px, int py) {
    const double x = px + 0.5, y = py + 0.5;
    if (px >= ROTO_WINDOW_LEFT && px <= ROTO_WINDOW_RIGHT && py >= ROTO_WINDOW_TOP && py <= ROTO_WINDOW_BOTTOM)
        return true;
    // Top band: an arcade of nine lancets, with small roundels in the spandrels between them.
    if (py < ROTO_WINDOW_TOP) {
        for (int i = 0; i < 9; ++i) {
            const double cx = 16 + 36 * i;
            if (cusped_lancet(x, y, cx, 14, 19, 30)) return true;
            if (i < 8 && std::hypot(x - (cx + 18), (y - 11) * TALL) < 3.4) return true;
        }
        return false;
    }
    // Bottom band: a frieze of quatrefoils, with a diamond between each pair.
    if (py > ROTO_WINDOW_BOTTOM) {
        for (int i = 0; i < 8; ++i) {
            const double cx = 20 + 40 * i;
            if (py >= 170 && py <= 194 && quatrefoil(x, y, cx, 182, 5.2)) return true;
            if (i < 7 && std::abs(x - (cx + 20)) + std::abs(y - 182) * TALL < 6.5) return true;
        }
        return false;
    }
    // Side bands: a tall lancet below a quatrefoil roundel on each side.
    for (const double cx : {16.0, 304.0}) {
        if (quatrefoil(x, y, cx, 49, 3.6)) return true;
        // Two lights, one above the other, parted by a transom.
        if (cusped_lancet(x, y, cx, 12, 72, 109) || (y > 114 && y < 154 && std::abs(x - cx) < 6)) return true;
    }
    return false;
}

}  // namespace

archive::Picture arch_silhouette() {
    archive::Picture picture;
    std::vector<float> distance(archive::IMAGE_SIZE, 1e6f);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (opening(x, y)) distance[static_cast<std::size_t>(y * 320 + x)] = 0;
    // Distance of the stone to the nearest opening (two chamfer passes), for the bevelled look.
    auto relax = [&](int x, int y, int dx, int dy, float w) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < 320 && ny < 200) {
            float& d = distance[static_cast<std::size_t>(y * 320 + x)];
            d = std::min(d, distance[static_cast<std::size_t>(ny * 320 + nx)] + w);
        }
    };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            relax(x, y, -1, 0, 1);
            relax(x, y, 0, -1, 1);
            relax(x, y, -1, -1, 1.414f);
            relax(x, y, 1, -1, 1.414f);
        }
    for (int y = 199; y >= 0; --y)
        for (int x = 319; x >= 0; --x) {
            relax(x, y, 1, 0, 1);
            relax(x, y, 0, 1, 1);
            relax(x, y, 1, 1, 1.414f);
            relax(x, y, -1, 1, 1.414f);
        }
    auto height = [&](int x, int y) {
        x = std::clamp(x, 0, 319);
        y = std::clamp(y, 0, 199);
        return std::min(distance[static_cast<std::size_t>(y * 320 + x)], 3.5f) / 3.5f;
    };

    // Palette: entry 0 black, then a ramp of warm grey stone from deep shadow to sunlit edge.
    for (int i = 1; i < 256; ++i) {
        const double t = (i - 1) / 254.0;
        const Vec3 c = lerp(Vec3{0.10, 0.08, 0.12}, Vec3{0.95, 0.90, 0.80}, std::pow(t, 0.9));
        picture.palette[static_cast<std::size_t>(i * 3)] = static_cast<std::uint8_t>(std::lround(c.x * 63));
        picture.palette[static_cast<std::size_t>(i * 3 + 1)] = static_cast<std::uint8_t>(std::lround(c.y * 63));
        picture.palette[static_cast<std::size_t>(i * 3 + 2)] = static_cast<std::uint8_t>(std::lround(c.z * 63));
    }
    const Vec3 light = normalize(Vec3{-0.6, -0.6, 0.55});
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::size_t p = static_cast<std::size_t>(y * 320 + x);
            if (distance[p] == 0) continue;
            const Vec3 n = normalize(
                Vec3{(height(x - 1, y) - height(x + 1, y)) * 1.5, (height(x, y - 1) - height(x, y + 1)) * 1.5, 1});
            const double grain = 0.5 + 0.5 * fbm3(Vec3{x * 0.15, y * 0.15, 4}, 4);
            const double shade = std::clamp(0.25 + 0.55 * dot(n, light) + 0.2 * grain, 0.0, 1.0);
            picture.image[p] = static_cast<std::uint8_t>(1 + std::lround(shade * 254));
        }
    return picture;
}
