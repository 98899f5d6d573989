// The title's scene: glass spheres, gems and a glass pyramid on a polished floor at dusk.
#include "title_scene.h"

#include <cmath>

#include "sky.h"

namespace {

const Vec3 SUN = normalize(Vec3{0.17, 0.1, 1});
// The centre of the glass pyramid's base on the floor.
const Vec3 PYRAMID_BASE{2.3, 0.0, 1.0};

Vec3 dusk_sky(const Vec3& d) {
    const SkyGradient g{rgb(10, 8, 42), rgb(96, 42, 104), rgb(255, 146, 70), 0.2};
    Vec3 c = sky_gradient(g, d);
    const double cover = cloud_cover(d, 1.3, 0.45, 3.0);
    const Vec3 cloud_lit = lerp(rgb(255, 120, 110), rgb(90, 40, 90), smoothstep(0.05, 0.5, d.y));
    c = lerp(c, cloud_lit, cover * 0.55);
    return c + sun_light(d, SUN, 0.035, rgb(255, 210, 150), 1.2);
}

// The spectrum that the glass pyramid throws onto the floor in front of it, as a colour in
// 0..1 per component (black outside the fan of light).
Vec3 pyramid_rainbow(const Vec3& p) {
    const Vec3 along = normalize(Vec3{-SUN.x, 0, -SUN.z});
    const Vec3 across{along.z, 0, -along.x};
    const double s = dot(p - PYRAMID_BASE, along), w = dot(p - PYRAMID_BASE, across);
    if (s < 1.2 || s > 6) return {};
    const double spread = 0.1 + 0.07 * s;
    const double h = (w + 0.2) / spread;  // -1..1 across the fan, red to violet
    if (std::abs(h) >= 1) return {};
    const double fade = smoothstep(1.2, 2.0, s) * (1 - smoothstep(3.5, 6, s)) * (1 - std::pow(std::abs(h), 6));
    const double hue = (h + 1) * 0.5 * 0.8;  // 0 red .. 0.8 violet
    auto channel = [&](double centre) { return std::max(0.0, 1 - std::abs(hue - centre) * 3.2); };
    return Vec3{channel(0.0) + channel(0.9), channel(0.35), channel(0.65)} * fade;
}

// Polished tiles of dark slate and pale marble with soft veins.
void floor_tiles(const Vec3& p, Surface& s) {
    const double u = p.x * 0.7, v = p.z * 0.7;
    const bool dark = (static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) & 1;
    const double veins = std::abs(std::sin(p.x * 2.1 + p.z * 1.3 + fbm3(Vec3{p.x, 0, p.z} * 1.7, 5) * 5));
    const double vein = std::pow(1 - veins, 6);
    const double fu = u - std::floor(u), fv = v - std::floor(v);
    const double grout = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
    if (dark)
        s.colour = lerp(rgb(14, 14, 26), rgb(70, 66, 100), vein * 0.7);
    else
        s.colour = lerp(rgb(170, 160, 146), rgb(96, 80, 80), vein * 0.8);
    s.colour += pyramid_rainbow(p) * 2.0;
    if (grout < 0.015) {
        s.colour = rgb(20, 18, 20);
        s.reflect = 0.05;
    }
}

}  // namespace

Scene title_scene() {
    Scene scene;
    scene.sky = dusk_sky;
    scene.camera = {{0.3, 1.55, -7.2}, {0.1, 0.95, 0}, 42};
    scene.ambient_up = rgb(48, 36, 72);
    scene.ambient_down = rgb(26, 16, 22);
    scene.lights.push_back({SUN * 300, 14, rgb(255, 200, 150) * 2.8});
    scene.lights.push_back({{4, 6, -8}, 1.5, rgb(120, 130, 200) * 0.45});
    scene.fog_density = 0.004;

    Material floor;
    floor.reflect = 0.32;
    floor.specular = 0.3;
    floor.pattern = floor_tiles;
    const int floor_id = scene.add_material(floor);

    const int clear_id = scene.add_material(glass_material(0.96, 1.5, 1.2, {0.03, 0.02, 0.01}));
    const int amber_id = scene.add_material(glass_material(0.96, 1.5, 1.2, {0.15, 0.6, 1.6}));
    const int sapphire_id = scene.add_material(glass_material(0.96, 1.7, 1.2, {1.6, 0.9, 0.15}));
    const int emerald_id = scene.add_material(glass_material(0.96, 1.6, 1.2, {1.4, 0.2, 0.9}));

    Material chrome;
    chrome.colour = rgb(200, 200, 210);
    chrome.reflect = 0.85;
    chrome.specular = 1.5;
    const int chrome_id = scene.add_material(chrome);

    scene.add(make_plane({0, 1, 0}, 0, floor_id));
    scene.add(make_sphere({-0.35, 1.05, 0.4}, 1.05, clear_id));
    scene.add(make_sphere({1.3, 0.5, -1.7}, 0.5, amber_id));
    scene.add(make_sphere({-2.5, 0.45, -1.3}, 0.45, chrome_id));
    scene.add(make_sphere({4.2, 0.7, 3.2}, 0.7, chrome_id));
    // A four-sided glass pyramid on the right, turned so that an edge faces the viewer.
    scene.add(make_gem(PYRAMID_BASE, 1.15, 1.6, 1.599, 0.001, 4, 0.3, clear_id));
    scene.add(make_gem({0.15, 0.5, -3.3}, 0.5, 0.28, 0.17, 0.55, 8, 0.2, sapphire_id));
    scene.add(make_gem({-1.25, 0.34, -2.7}, 0.33, 0.18, 0.11, 0.36, 8, 0.5, emerald_id));
    scene.add(make_sphere({-3.6, 0.9, 2.4}, 0.9, amber_id));

    return scene;
}
