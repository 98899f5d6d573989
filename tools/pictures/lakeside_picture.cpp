// Record 1: a mountain lake in the morning, seen on the shore and upside down in a great glass ball.
#include <cmath>

#include "pictures.h"
#include "quantise.h"
#include "sky.h"

namespace {

const Vec3 SUN = normalize(Vec3{0.8, 0.45, -0.35});

const SkyGradient MORNING{rgb(34, 72, 150), rgb(104, 150, 212), rgb(214, 222, 232), 0.3};
const Vec3 EYE{-0.4, 1.25, -6.5};

// The mountains around the lake: a height field that rises beyond the far shore.
double terrain_height(double x, double z) {
    // Distance from the middle of the lake, with bays and headlands along the shore.
    const double r = std::hypot(x, z) + 12 * fbm3(Vec3{x * 0.025, 7.5, z * 0.025}, 3);
    const double rise = smoothstep(60, 100, r);
    if (rise <= 0) return -1;
    const double ridged = 1 - std::abs(fbm3(Vec3{x * 0.018, 0.5, z * 0.018}, 6));
    const double bulk = 0.5 + 0.5 * fbm3(Vec3{x * 0.006, 2.5, z * 0.006}, 3);
    return rise * (1 + 52 * bulk * ridged * ridged) + 8 * rise * (1 - rise);
}
constexpr double MAX_TERRAIN = 56;

Vec3 terrain_colour(const Vec3& p, double distance) {
    const double e = 0.4;
    const double h = terrain_height(p.x, p.z);
    const Vec3 n = normalize(Vec3{h - terrain_height(p.x + e, p.z), e, h - terrain_height(p.x, p.z + e)});
    const double sun = std::max(0.0, dot(n, SUN));
    const double grain = fbm3(p * 0.4, 4);
    Vec3 albedo = lerp(rgb(52, 48, 50), rgb(120, 108, 96), 0.5 + 0.5 * grain);
    const double forest = 1 - smoothstep(6, 12, h + grain * 4);
    // Forest: crowns of single trees, lit on top, dark between them.
    const double crowns = fbm3(Vec3{p.x * 1.7, p.y * 2.5, p.z * 1.7}, 3);
    const Vec3 trees = lerp(rgb(8, 26, 14), rgb(52, 86, 36), smoothstep(-0.35, 0.45, crowns));
    albedo = lerp(albedo, trees, forest * smoothstep(0.35, 0.7, n.y));
    // A pale beach of stones along the water's edge.
    albedo = lerp(albedo, rgb(120, 112, 96), 1 - smoothstep(0.1, 0.4, h + grain * 0.3));
    const double snow = smoothstep(17, 22, h + grain * 5) * smoothstep(0.45, 0.75, n.y);
    albedo = lerp(albedo, rgb(240, 244, 250), snow);
    Vec3 c = albedo * (rgb(255, 244, 220) * (2.3 * sun) + rgb(90, 110, 150) * (0.2 + 0.25 * n.y));
    // Aerial perspective: far slopes turn to the blue haze of the horizon.
    return lerp(c, MORNING.horizon * 0.92 + MORNING.middle * 0.08, 1 - std::exp(-distance * 0.0014));
}

Vec3 march_terrain(const Vec3& d, bool& hit, double& distance) {
    hit = false;
    double t = 55, previous = t;
    while (t < 800) {
        const Vec3 p = EYE + d * t;
        if (p.y > MAX_TERRAIN && d.y >= 0) break;
        if (p.y < terrain_height(p.x, p.z)) {
            double lo = previous, hi = t;
            for (int i = 0; i < 7; ++i) {
                const double mid = 0.5 * (lo + hi);
                const Vec3 q = EYE + d * mid;
                (q.y < terrain_height(q.x, q.z) ? hi : lo) = mid;
            }
            hit = true;
            distance = hi;
            return terrain_colour(EYE + d * hi, hi);
        }
        previous = t;
        t += std::max(0.8, t * 0.02);
    }
    return {};
}

// The mountains seen from the shore, one entry per azimuth and height of view, made before rendering;
// the lake is small against them, so every ray may look them up by its direction alone.
constexpr int PANORAMA_WIDTH = 1536, PANORAMA_HEIGHT = 170;
constexpr double PANORAMA_LOW = -0.03, PANORAMA_HIGH = 0.31;
struct PanoramaTexel {
    Vec3 colour;
    float cover;     // 1 where the mountains are, 0 where the sky shows
    float distance;  // from the shore where the viewer stands
};
std::vector<PanoramaTexel> panorama;

void build_panorama() {
    panorama.assign(PANORAMA_WIDTH * PANORAMA_HEIGHT, {});
    parallel_rows(PANORAMA_HEIGHT, [](int row) {
        const double y = PANORAMA_LOW + (PANORAMA_HIGH - PANORAMA_LOW) * row / (PANORAMA_HEIGHT - 1);
        for (int col = 0; col < PANORAMA_WIDTH; ++col) {
            const double a = 2 * 3.14159265358979 * col / PANORAMA_WIDTH;
            const double flat = std::sqrt(1 - y * y);
            bool hit;
            double distance = 1e9;
            const Vec3 c = march_terrain({std::sin(a) * flat, y, std::cos(a) * flat}, hit, distance);
            panorama[static_cast<std::size_t>(row * PANORAMA_WIDTH + col)] = {c, hit ? 1.f : 0.f,
                                                                              static_cast<float>(distance)};
        }
    });
}

Vec3 morning_sky(const Vec3& d) {
    Vec3 c = sky_gradient(MORNING, d);
    const double cover = cloud_cover(d, 1.0, 0.35, 11.0);
    c = lerp(c, rgb(250, 248, 240), cover * 0.85);
    return c + sun_light(d, SUN, 0.03, rgb(255, 240, 210), 0.5);
}

// Bilinear look-up of the mountain panorama.
double mountains(const Vec3& d, Vec3& colour, double& distance) {
    if (d.y <= PANORAMA_LOW || d.y >= PANORAMA_HIGH) return 0;
    const double fx = (std::atan2(d.x, d.z) / (2 * 3.14159265358979) + 1) * PANORAMA_WIDTH;
    const double fy = (d.y - PANORAMA_LOW) / (PANORAMA_HIGH - PANORAMA_LOW) * (PANORAMA_HEIGHT - 1);
    const int x0 = static_cast<int>(std::floor(fx)), y0 = std::min(static_cast<int>(fy), PANORAMA_HEIGHT - 2);
    const double tx = fx - x0, ty = fy - y0;
    Vec3 sum;
    double weight = 0, far = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const PanoramaTexel& t =
                panorama[static_cast<std::size_t>((y0 + j) * PANORAMA_WIDTH + (x0 + i) % PANORAMA_WIDTH)];
            const double w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty) * t.cover;
            sum += t.colour * w;
            far += t.distance * w;
            weight += w;
        }
    if (weight <= 0) return 0;
    colour = sum / weight;
    distance = far / weight;
    return std::min(1.0, weight);
}

double ripple_height(double x, double z) { return fbm3(Vec3{x * 0.9, 0, z * 2.6}, 3); }

void lake_water(const Vec3& p, Surface& s) {
    const double e = 0.02;
    const double h = ripple_height(p.x, p.z);
    const double calm = 0.02 / (1 + 0.2 * length(p - EYE));  // far ripples blur into a smooth mirror
    const double dx = (ripple_height(p.x + e, p.z) - h) / e;
    const double dz = (ripple_height(p.x, p.z + e) - h) / e;
    s.normal = normalize(Vec3{-dx * calm, 1, -dz * calm});
    s.colour = rgb(12, 40, 46);
}

void meadow(const Vec3& p, Surface& s) {
    const double patch = fbm3(p * 1.3, 5);
    const double blades = fbm3(p * 14, 3);
    const double shore = smoothstep(0.05, 0.28, p.y + 0.05 * patch);
    const Vec3 sand = lerp(rgb(150, 132, 96), rgb(196, 178, 130), 0.5 + 0.5 * blades);
    const Vec3 grass = lerp(lerp(rgb(36, 80, 26), rgb(96, 136, 40), 0.5 + 0.5 * patch), rgb(150, 170, 70),
                            std::max(0.0, blades) * 0.5);
    // Darker tufts and a scatter of small flowers in the grass.
    const double tufts = smoothstep(0.1, 0.5, fbm3(p * 6, 3));
    Vec3 meadow_colour = lerp(grass, grass * 0.55, tufts);
    const std::uint32_t h = hash32(static_cast<std::uint32_t>(static_cast<int>(std::floor(p.x * 40) + 4000)),
                                   static_cast<std::uint32_t>(static_cast<int>(std::floor(p.z * 40) + 4000)), 3);
    if (h % 53 == 0) meadow_colour = (h & 256) ? rgb(240, 236, 220) : rgb(220, 180, 40);
    s.colour = lerp(sand, meadow_colour, shore);
}

void pedestal_stone(const Vec3& p, Surface& s) {
    const double n = fbm3(p * 6, 4);
    s.colour = lerp(rgb(120, 116, 110), rgb(176, 170, 160), 0.5 + 0.5 * n);
}

}  // namespace

archive::Picture lakeside_picture(int samples) {
    Scene scene;
    scene.sky = morning_sky;
    scene.backdrop = mountains;
    scene.camera = {EYE, {0.4, 1.15, 0}, 44};
    scene.ambient_up = rgb(80, 100, 130);
    scene.ambient_down = rgb(40, 46, 30);
    scene.lights.push_back({SUN * 300, 8, rgb(255, 244, 220) * 2.4});
    scene.fog_density = 0.0015;

    Material water;
    water.reflect = 0.7;
    water.specular = 0.8;
    water.pattern = lake_water;
    const int water_id = scene.add_material(water);

    Material ground;
    ground.pattern = meadow;
    const int ground_id = scene.add_material(ground);

    Material stone;
    stone.pattern = pedestal_stone;
    stone.specular = 0.1;
    const int stone_id = scene.add_material(stone);

    const int glass_id = scene.add_material(glass_material(0.97, 1.52, 0.5, {0.02, 0.01, 0.015}));

    Material pine;
    pine.colour = rgb(24, 52, 30);
    pine.specular = 0.05;
    const int pine_id = scene.add_material(pine);

    const int crystal_id = scene.add_material(glass_material(0.97, 1.52, 0.5, {0.7, 0.25, 0.05}));

    scene.add(make_plane({0, 1, 0}, 0, water_id));
    // The shore: the top of a huge buried ball.
    scene.add(make_sphere({-1.5, -90, -8}, 90.32, ground_id));
    scene.add(make_box({0.9, 0.45, -2.6}, {0.42, 0.22, 0.42}, 0.5, stone_id));
    scene.add(make_box({0.9, 0.72, -2.6}, {0.5, 0.05, 0.5}, 0.5, stone_id));
    scene.add(make_sphere({0.9, 1.62, -2.6}, 0.85, glass_id));
    scene.add(make_gem({-0.7, 0.3, -3.6}, 0.16, 0.5, 0.48, 0.05, 6, 0.3, crystal_id));
    scene.add(make_gem({-0.45, 0.3, -3.9}, 0.11, 0.32, 0.31, 0.05, 6, 0.9, crystal_id));
    // Pines along the shore: tall six-sided cones.
    const double pines[][3] = {{-3.6, -1.5, 1.0}, {-3.0, -0.9, 0.8}, {-4.3, -0.3, 1.2}, {-2.4, -2.2, 0.6},
                               {3.8, -2.4, 1.1},  {4.4, -1.6, 0.9},  {3.2, -3.0, 0.7}};
    for (const auto& t : pines) {
        const double h = t[2];
        scene.add(make_gem({t[0], 0.25, t[1]}, 0.28 * h, 1.6 * h, 1.59 * h, 0.1, 7, t[0], pine_id));
    }

    build_panorama();
    ColourImage image = render(scene, 320, 200, samples);

    // Entry 0 is black: the screen between the wipe-out and the wipe-in shows it. Entry 255 is the
    // white of the flash.
    return quantise(image, {0.0, {{0, {0, 0, 0}}, {255, {63, 63, 63}}}});
}
