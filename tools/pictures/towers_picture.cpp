// Record 2: a city of glass towers standing in a still night sea under the moon and a veil of aurora.
#include <cmath>

#include "pictures.h"
#include "quantise.h"
#include "sky.h"

namespace {

const Vec3 MOON = normalize(Vec3{-0.45, 0.32, 1});
const Vec3 EYE{0.0, 1.1, -9.0};

Vec3 night_sky(const Vec3& d) {
    const SkyGradient g{rgb(3, 3, 16), rgb(16, 14, 52), rgb(70, 44, 96), 0.18};
    Vec3 c = sky_gradient(g, d);
    // Stars: one chance per cell of a fine grid over the directions, brighter near the zenith.
    const double cells = 420;
    const Vec3 q = d * cells;
    const int ix = static_cast<int>(std::floor(q.x)), iy = static_cast<int>(std::floor(q.y)),
              iz = static_cast<int>(std::floor(q.z));
    const std::uint32_t h =
        hash32(static_cast<std::uint32_t>(ix), static_cast<std::uint32_t>(iy), static_cast<std::uint32_t>(iz));
    if (h % 150 == 0 && d.y > 0.04) {
        const Vec3 centre{ix + 0.5, iy + 0.5, iz + 0.5};
        const double dist = length(q - centre);
        const double bright = (0.4 + (h >> 20) / 4096.0) * smoothstep(0.04, 0.3, d.y);
        c += lerp(rgb(180, 200, 255), rgb(255, 230, 200), (h >> 8 & 255) / 255.0) *
             (bright * std::exp(-dist * dist * 9) * 3);
    }
    // Aurora: curtains that hang from a wavy line, green below and violet at their tops.
    if (d.y > 0.02) {
        const double azimuth = std::atan2(d.x, d.z);
        const double base = 0.16 + 0.07 * fbm1(azimuth * 2.2, 4, 9);
        const double above = d.y - base;
        if (above > -0.02) {
            const double folds = 0.5 + 0.5 * fbm3(Vec3{azimuth * 14, d.y * 2, 1.5}, 4);
            const double rays = std::pow(0.5 + 0.5 * std::sin(azimuth * 90 + 6 * fbm1(azimuth * 6, 3, 4)), 2);
            const double fall = std::exp(-std::max(above, 0.0) * 9) * smoothstep(-0.02, 0.01, above);
            const double strength = fall * folds * (0.45 + 0.55 * rays) * smoothstep(-1.2, 0.2, azimuth) *
                                    (1 - smoothstep(0.6, 1.6, azimuth));
            c += lerp(rgb(40, 220, 140), rgb(150, 60, 200), smoothstep(0.0, 0.18, above)) * (strength * 0.55);
        }
    }
    // The moon: a pale disc with darker seas, and its glow.
    const double angle = std::acos(std::clamp(dot(d, MOON), -1.0, 1.0));
    const double radius = 0.06;
    if (angle < radius) {
        const double seas = fbm3(d * 22 + Vec3{3, 1, 2}, 3) + 0.25 * fbm3(d * 90, 2);
        const double disc = 1 - smoothstep(radius * 0.92, radius, angle);
        const double limb = 1 - 0.25 * std::pow(angle / radius, 3);  // darker towards the edge
        c = lerp(c, lerp(rgb(250, 246, 226), rgb(150, 150, 156), smoothstep(0.02, 0.22, seas)) * (2.0 * limb), disc);
    }
    c += rgb(120, 110, 170) * (0.5 * std::exp(-angle * 7) + 0.2 * std::exp(-angle * 2));
    return c;
}

double swell(double x, double z) { return fbm3(Vec3{x * 0.7, 3, z * 2.2}, 3); }

void night_sea(const Vec3& p, Surface& s) {
    const double e = 0.02;
    const double h = swell(p.x, p.z);
    const double calm = 0.05 / (1 + 0.12 * length(p - EYE));
    s.normal = normalize(Vec3{-(swell(p.x + e, p.z) - h) / e * calm, 1, -(swell(p.x, p.z + e) - h) / e * calm});
    s.colour = rgb(4, 8, 20);
}

}  // namespace

archive::Picture towers_picture(int samples) {
    Scene scene;
    scene.sky = night_sky;
    scene.camera = {EYE, {0.3, 2.3, 0}, 46};
    scene.ambient_up = rgb(26, 26, 56);
    scene.ambient_down = rgb(6, 6, 14);
    scene.lights.push_back({MOON * 300, 12, rgb(190, 200, 255) * 1.4});
    // Faint light of the sky behind the viewer: glints on the facets that face us.
    scene.lights.push_back({{-8, 9, -14}, 2, rgb(110, 120, 190) * 0.6});
    scene.fog_density = 0.002;
    scene.occlusion_samples = 0;

    Material sea;
    sea.reflect = 0.82;
    sea.specular = 0.6;
    sea.pattern = night_sea;
    const int sea_id = scene.add_material(sea);

    const Vec3 tints[] = {{0.45, 0.15, 0.05}, {0.2, 0.45, 0.04}, {0.4, 0.06, 0.16}, {0.05, 0.2, 0.32}};
    int glass_ids[4];
    for (int i = 0; i < 4; ++i) glass_ids[i] = scene.add_material(glass_material(0.95, 1.5, 1.3, tints[i]));

    Material lantern;
    lantern.transmit = 1;
    lantern.ior = 1.0;
    lantern.emission = rgb(255, 190, 110) * 1.6;
    const int lantern_id = scene.add_material(lantern);

    scene.add(make_plane({0, 1, 0}, 0, sea_id));

    // The towers: x, z, radius, height, sides.
    struct Tower {
        double x, z, radius, height;
        int sides;
    };
    const Tower towers[] = {
        {0.0, 2.0, 0.75, 5.6, 6}, {-1.9, 3.4, 0.6, 4.0, 6},  {1.8, 3.0, 0.55, 4.4, 8}, {-3.3, 1.5, 0.5, 2.6, 6},
        {3.4, 1.0, 0.55, 2.9, 6}, {-0.9, 5.2, 0.5, 6.6, 6},  {1.0, 6.0, 0.55, 7.4, 6}, {-4.8, 4.8, 0.45, 3.4, 8},
        {4.6, 5.0, 0.5, 4.9, 6},  {0.9, -0.4, 0.32, 1.3, 6}, {-1.2, 0.3, 0.3, 1.7, 6}, {2.6, 7.8, 0.7, 5.4, 6},
        {-2.9, 7.4, 0.6, 5.0, 6},
    };
    int n = 0;
    for (const Tower& t : towers) {
        const int material = glass_ids[n % 4];
        const double shaft = t.height * 0.82;
        scene.add(make_prism({t.x, shaft / 2, t.z}, {0, 1, 0}, t.radius, shaft / 2, t.sides, 0.3 * n, material));
        // A pointed roof cut like a crystal, with a lantern above it.
        scene.add(make_gem({t.x, shaft, t.z}, t.radius * 1.02, t.height - shaft, t.height - shaft - 0.01, 0.001,
                           t.sides, 0.3 * n, material));
        if (n % 3 != 2) {
            scene.add(make_sphere({t.x, t.height + 0.3, t.z}, 0.07 + 0.02 * t.radius, lantern_id));
        }
        ++n;
    }

    ColourImage image = render(scene, 320, 200, samples);
    return quantise(image, {0.0, {{0, {0, 0, 0}}}});
}
