// Record 3: a mosaic board covered with marbles of glass, chrome, gold and swirled stone, lit by a
// tall leaded window; full of small reflections for the magnifying lens.
#include <cmath>

#include "pictures.h"
#include "quantise.h"
#include "sky.h"

namespace {

// Direction from the board to the window. room() draws the panes around it and the main light
// stands along it, so reflections and lighting agree.
const Vec3 WINDOW = normalize(Vec3{-0.6, 0.75, 0.5});

// The room around the board: dim walls with one bright window of small panes.
Vec3 room(const Vec3& d) {
    // Cream plaster above dark blue-green panelling, with lighter mouldings between the panels.
    Vec3 c = lerp(rgb(150, 138, 116), rgb(190, 180, 160), smoothstep(0.3, 0.9, d.y));
    // The sine below peaks 24 times in a full turn, which places an upright moulding every 15
    // degrees; the second test draws the rail at heights 0.25 to 0.29.
    const double azimuth = std::atan2(d.x, d.z);
    if (d.y < 0.3) {
        c = lerp(rgb(18, 30, 34), rgb(36, 56, 60), smoothstep(-0.6, 0.3, d.y));
        if (std::abs(std::sin(azimuth * 12)) > 0.93 || std::abs(d.y - 0.27) < 0.02) c = rgb(120, 100, 60);
    }
    const Vec3 right = normalize(cross(Vec3{0, 1, 0}, WINDOW));
    const Vec3 up = cross(WINDOW, right);
    const double along = dot(d, WINDOW);
    // Projects the ray onto a plane facing the window. The limit leaves out rays more than 60
    // degrees away, and with them division by zero and a mirrored window behind the viewer.
    if (along > 0.5) {
        const double u = dot(d, right) / along, v = dot(d, up) / along;
        // The top is arched: v reaches 0.65 in the middle and 0.45 at the sides.
        if (std::abs(u) < 0.35 && v > -0.55 && v < 0.45 + 0.2 * std::sqrt(std::max(0.0, 1 - (u / 0.35) * (u / 0.35)))) {
            // Whole numbers of pu and pv are the lead lines: pu runs from -3 to 3, which makes six
            // panes across, and pv steps once per 0.125 of v.
            const double pu = u / 0.35 * 3, pv = v / 0.25 * 2;
            const double lead = std::min(std::abs(pu - std::round(pu)), std::abs(pv - std::round(pv)));
            // The factor lifts the panes above display white, so they stay bright in weak
            // reflections.
            c = lead < 0.06 ? rgb(20, 14, 10) : lerp(rgb(255, 236, 200), rgb(200, 220, 255), 0.5 + 0.5 * v) * 3.2;
        }
    }
    return c;
}

// Small square tesserae in an eight-pointed star pattern with dark grout.
void mosaic(const Vec3& p, Surface& s) {
    const double tile = 0.065;
    // floor, unlike a cast, keeps the fractions between 0 and 1 left of the origin too: x = -0.01
    // falls in tile -1 at 0.85 of its width.
    const double tx = std::floor(p.x / tile), tz = std::floor(p.z / tile);
    const double fx = p.x / tile - tx, fz = p.z / tile - tz;
    // The hash depends only on the tile indices, so a tessera has one shade all over. The cast
    // goes through int because converting a negative double straight to unsigned is undefined.
    const std::uint32_t h =
        hash32(static_cast<std::uint32_t>(static_cast<int>(tx)), static_cast<std::uint32_t>(static_cast<int>(tz)), 7);
    const double jitter = (h & 255) / 255.0;
    // Pattern coordinates inside one repeat of 12 x 12 tesserae.
    const double cx = std::fmod(std::abs(tx), 14.0) - 6.5, cz = std::fmod(std::abs(tz), 14.0) - 6.5;
    // cx and cz run from -6.5 to 6.5 and are mirrored at the origin. The smaller of the two
    // distances joins an upright square with one turned by 45 degrees, giving eight points. At
    // (3.5, 0.5) they are 3.5 and 2.83, so the tessera is ivory.
    const double square = std::max(std::abs(cx), std::abs(cz));
    const double diamond = (std::abs(cx) + std::abs(cz)) * 0.7071;
    const double star = std::min(square, diamond);
    Vec3 colour;
    if (star < 1.2)
        colour = lerp(rgb(150, 110, 40), rgb(210, 170, 80), jitter);  // gold centre
    else if (star < 2.6)
        colour = lerp(rgb(24, 40, 80), rgb(40, 66, 110), jitter);  // deep blue star
    else if (star < 3.3)
        colour = lerp(rgb(170, 160, 140), rgb(200, 192, 170), jitter);  // ivory ring
    else if (square > 6.2)
        colour = lerp(rgb(40, 70, 60), rgb(56, 90, 74), jitter);  // green border lines
    else
        colour = lerp(rgb(80, 28, 26), rgb(108, 42, 34), jitter);  // wine-red ground
    // Distance to the nearest tile edge as a fraction of the tile; the joint takes 0.08 on each
    // side and does not reflect.
    const double grout = std::min(std::min(fx, 1 - fx), std::min(fz, 1 - fz));
    s.colour = grout < 0.08 ? rgb(30, 24, 20) : colour;
    s.reflect = grout < 0.08 ? 0.0 : 0.05;
}

// Opaque marbles with swirled bands of colour.
struct Swirl {
    Vec3 centre;
    Vec3 a, b;
    double seed;
};
// swirl_pattern gets only a point, so it finds its marble through this list. marbles_picture
// refills it on each call, so two calls must not overlap.
std::vector<Swirl> swirls;

// Takes the marble with the nearest centre as the one that was hit; the list must not be empty.
void swirl_pattern(const Vec3& p, Surface& s) {
    const Swirl* best = &swirls.front();
    double nearest = 1e9;
    for (const Swirl& w : swirls) {
        const double d = length(p - w.centre);
        if (d < nearest) {
            nearest = d;
            best = &w;
        }
    }
    // Measured from the marble's centre, so the bands belong to the marble and not to its place on
    // the board.
    const Vec3 q = (p - best->centre) * 7;
    // The sine makes layers along y and the noise bends them; the seed shifts the noise so that
    // marbles with the same colours still differ.
    const double band = std::sin(q.y * 2 + 4 * fbm3(q + Vec3{best->seed, 0, 0}, 3));
    s.colour = lerp(best->a, best->b, smoothstep(-0.3, 0.3, band));
}

}  // namespace

archive::Picture marbles_picture(int samples) {
    Scene scene;
    scene.sky = room;
    scene.camera = {{0.0, 3.6, -4.6}, {0.0, 0.0, 0.3}, 40};
    scene.ambient_up = rgb(70, 56, 46);
    scene.ambient_down = rgb(20, 14, 10);
    scene.lights.push_back({WINDOW * 40, 5, rgb(255, 240, 215) * 2.2});
    scene.lights.push_back({{3, 4, -5}, 1.0, rgb(120, 140, 200) * 0.35});
    scene.occlusion_samples = 4;
    scene.occlusion_range = 0.6;
    scene.max_depth = 6;

    Material board;
    board.pattern = mosaic;
    board.specular = 0.08;
    const int board_id = scene.add_material(board);

    Material chrome;
    chrome.colour = rgb(220, 220, 230);
    chrome.reflect = 0.88;
    chrome.specular = 1.5;
    const int chrome_id = scene.add_material(chrome);

    // Copied after chrome is filled in, so gold keeps its specular value.
    Material gold = chrome;
    gold.colour = rgb(255, 196, 90);
    gold.reflect = 0.8;
    gold.metallic = true;
    const int gold_id = scene.add_material(gold);

    // The order counts: the marbles pick from these by count, and the cut stones at the end use
    // entries 2 and 1.
    const Vec3 tints[] = {{0.02, 0.02, 0.02}, {2.4, 0.9, 0.2}, {0.2, 1.6, 2.8}, {2.0, 0.2, 1.4}, {1.5, 0.3, 2.6}};
    std::vector<int> glass_ids;
    for (const Vec3& t : tints) glass_ids.push_back(scene.add_material(glass_material(0.95, 1.5, 1.3, t)));

    Material swirled;
    swirled.specular = 0.9;
    swirled.reflect = 0.12;
    swirled.pattern = swirl_pattern;
    const int swirl_id = scene.add_material(swirled);

    scene.add(make_plane({0, 1, 0}, 0, board_id));

    const Vec3 swirl_colours[][2] = {{rgb(230, 230, 240), rgb(200, 40, 40)},
                                     {rgb(20, 30, 120), rgb(240, 200, 60)},
                                     {rgb(30, 120, 60), rgb(240, 240, 230)},
                                     {rgb(250, 140, 30), rgb(60, 20, 80)}};
    Random random(2024);
    // Centres left from an earlier call would claim points on the new marbles.
    swirls.clear();
    int count = 0;
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 9; ++col) {
            const double r = random.range(0.16, 0.3);
            // Odd rows move by half a column, 0.36, so that the marbles sit in staggered rows
            // before the jitter.
            const double x = (col - 4) * 0.72 + random.range(-0.18, 0.18) + (row % 2) * 0.36;
            const double z = (row - 3) * 0.7 + random.range(-0.15, 0.15) + 0.3;
            // The cell is left empty only after all its random draws, so changing this chance does
            // not alter the size or place of other marbles, though their kinds shift.
            if (random.uniform() < 0.12) continue;
            // The height equals the radius, so each marble rests on the board at y = 0.
            const Vec3 centre{x, r, z};
            // count is one ahead of kind from here on. Of seven marbles one is chrome, one gold,
            // one swirled and four are glass.
            const int kind = count++ % 7;
            if (kind == 0)
                scene.add(make_sphere(centre, r, chrome_id));
            else if (kind == 3)
                scene.add(make_sphere(centre, r, gold_id));
            else if (kind == 5) {
                // Kind 5 meets count at 6, 13, 20 and so on, so count / 7 gives 0, 1, 2 and the
                // four colour pairs take turns.
                const auto& colours = swirl_colours[(count / 7) % 4];
                swirls.push_back({centre, colours[0], colours[1], count * 1.7});
                scene.add(make_sphere(centre, r, swirl_id));
            } else
                scene.add(make_sphere(centre, r, glass_ids[static_cast<std::size_t>(count % 5)]));
        }
    }
    // A few cut stones among the marbles.
    scene.add(make_gem({-0.35, 0.22, -0.45}, 0.24, 0.12, 0.08, 0.22, 8, 0.3, glass_ids[2]));
    scene.add(make_gem({1.45, 0.2, -1.2}, 0.2, 0.1, 0.07, 0.2, 8, 0.1, glass_ids[1]));

    // Rendering reads swirls through swirl_pattern, so the list must be complete before this call.
    ColourImage image = render(scene, 320, 200, samples);
    return quantise(image, {0.5, {{0, {0, 0, 0}}}});
}
