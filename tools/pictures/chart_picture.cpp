// Record 3: an engraved sea chart spread on a dark desk, lit from a window, with a glass
// paperweight and a cut crystal on it. The chart is calm at a glance and full of fine regular
// detail up close (graticule, rhumb lines, waterlines, a compass rose, lettering), so the
// magnifying lens that travels over it reads at once.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>

#include "lettering.h"
#include "pictures.h"
#include "quantise.h"

namespace {

constexpr double PI = std::numbers::pi;

// The chart as a texture on the desk: 200 texels a unit across; a texel row stands for 1.2 times
// as much, as the lettering is drawn for the display's tall pixels.
constexpr double TEXELS_PER_UNIT = 200;
constexpr double TEXEL_HEIGHT = 1.2 / TEXELS_PER_UNIT;
constexpr double CHART_LEFT = -3.3, CHART_RIGHT = 3.3, CHART_NEAR = -2.35, CHART_FAR = 2.55;
constexpr int CHART_WIDTH = static_cast<int>((CHART_RIGHT - CHART_LEFT) * TEXELS_PER_UNIT);
constexpr int CHART_HEIGHT = static_cast<int>((CHART_FAR - CHART_NEAR) / TEXEL_HEIGHT);

const Vec3 INK = rgb(52, 34, 22);
const Vec3 RED_INK = rgb(150, 52, 36);
const Vec3 COMPASS_CENTRE{1.55, 0, -0.75};  // on the desk plane (x, z), in open sea
constexpr double LAND_LEVEL = 0.1;

// The camera the chart is engraved for: the strokes of the sea and the land are laid out in the
// pixels of the 320 x 200 picture, so that each falls on whole rows or steps one column a row
// and none beats against the pixel grid.
const Camera VIEW{{0.0, 6.2, -0.75}, {0.0, 0.0, 0.25}, 33};
constexpr int PICTURE_WIDTH = 320, PICTURE_HEIGHT = 200;
// The sea's strokes: one row of ink every SEA_ROWS rows; the land's: a diagonal every LAND_COLUMNS
// columns, lighter. Near the coast the strokes follow it instead, WATERLINE_STEP apart.
constexpr double SEA_ROWS = 3;
constexpr double LAND_COLUMNS = 4;
constexpr double WATERLINE_STEP = 0.05;  // units: about three pixels
constexpr int WATERLINES = 3;
// Strokes are about a pixel wide: 0.017 units on the desk.
constexpr double STROKE = 0.017;

// Where the desk point (u, v) appears in the picture, in pixels (x right, y down).
void picture_position(double u, double v, double& x, double& y) {
    const Vec3 forward = normalize(VIEW.look_at - VIEW.position);
    const Vec3 right = normalize(cross(VIEW.up, forward));
    const Vec3 up = cross(forward, right);
    const double half_h = std::tan(VIEW.vertical_fov * PI / 360);
    const Vec3 d = Vec3{u, 0, v} - VIEW.position;
    const double depth = dot(d, forward);
    x = (dot(d, right) / depth / (half_h * DISPLAY_ASPECT) + 1) * PICTURE_WIDTH / 2;
    y = (1 - dot(d, up) / depth / half_h) * PICTURE_HEIGHT / 2;
}

// Coverage of a stroke whose middle lies every `period` pixels along `p`, on the middles of the
// pixels (p = 0.5, 0.5 + period, ...): a pixel of full ink with a pixel of half ink after it, as
// the burin's cut swells on one side. The three tones (ink, half, paper) keep most pixels under
// a moving lens different from what it shows, without a finer period.
double pixel_stroke(double p, double period) {
    auto one_pixel = [period](double q) {
        const double d = std::abs(q - 0.5 - period * std::round((q - 0.5) / period));
        return std::clamp((0.5 - d) / 0.25 + 0.5, 0.0, 1.0);
    };
    return one_pixel(p) + 0.5 * one_pixel(p - 1);
}

// Coverage of a line of `width` (in units) at distance `d` from its middle, softened over a texel.
double ink_line(double d, double width) {
    return std::clamp((width / 2 - std::abs(d)) * TEXELS_PER_UNIT + 0.5, 0.0, 1.0);
}

// Distance to the nearest multiple of `step`.
double to_grid(double x, double step) { return std::abs(x - step * std::round(x / step)); }

// Land where the field is above LAND_LEVEL; the sea opens around the compass rose.
// `octaves` below 6 give the coast's smoother course, which the waterlines follow offshore.
double land_field(double u, double v, int octaves = 6) {
    const double du = u - COMPASS_CENTRE.x, dv = v - COMPASS_CENTRE.z;
    return fbm3(Vec3{u * 0.5 + 7.3, v * 0.5 - 2.1, 4.2}, octaves) + 0.04 * u -
           0.6 * std::exp(-(du * du + dv * dv) / 0.5);
}

// Distance from (u, v) to the coast of `land_field` with `octaves`, in units: > 0 on land.
double coast_distance(double u, double v, int octaves) {
    const double e = 0.002;
    const double gu = (land_field(u + e, v, octaves) - land_field(u - e, v, octaves)) / (2 * e);
    const double gv = (land_field(u, v + e, octaves) - land_field(u, v - e, octaves)) / (2 * e);
    return (land_field(u, v, octaves) - LAND_LEVEL) / std::max(0.01, std::hypot(gu, gv));
}

// The chart's colour at (u, v) on the desk, before the lettering.
Vec3 chart_at(double u, double v) {
    // Paper: warm, a little stained, darker toward its worn edges.
    const double stain = fbm3(Vec3{u * 1.7, v * 1.7, 0.4}, 4);
    const double edge = std::min(std::min(u - CHART_LEFT, CHART_RIGHT - u), std::min(v - CHART_NEAR, CHART_FAR - v));
    Vec3 c = lerp(rgb(232, 214, 170), rgb(204, 176, 122), 0.5 + 0.5 * stain);
    c = c * (0.82 + 0.18 * smoothstep(0.0, 0.35, edge));

    // Land and sea: a wash on the land, the coast in ink, three waterlines offshore.
    const double distance = coast_distance(u, v, 6);
    double x, y;
    picture_position(u, v, x, y);
    if (distance > 0) {
        // The land: a warm wash under light diagonal strokes.
        c = lerp(c, rgb(214, 190, 128), 0.6 * smoothstep(0.0, 0.05, distance));
        c = lerp(c, INK, pixel_stroke(x + y - 0.5, LAND_COLUMNS));
    } else {
        c = lerp(c, rgb(168, 192, 182), 0.3 + 0.3 * (1 - smoothstep(0.0, 0.4, -distance)));
        // Waterlines along the coast, then the open sea in level strokes that stop short of them.
        const double offshore = -coast_distance(u, v, 3);
        const double coastal = WATERLINE_STEP * (WATERLINES + 0.5);
        if (offshore > 0 && offshore < coastal) {
            // The estimate stretches where the coast bends; its slope keeps each line one stroke wide.
            const double e = 0.004;
            const double slope = std::hypot(coast_distance(u + e, v, 3) - coast_distance(u - e, v, 3),
                                            coast_distance(u, v + e, 3) - coast_distance(u, v - e, 3)) /
                                 (2 * e);
            const double across = to_grid(offshore - WATERLINE_STEP / 2, WATERLINE_STEP) / std::max(0.3, slope);
            c = lerp(c, INK, ink_line(across, 1.5 * STROKE));
        } else
            c = lerp(c, INK, pixel_stroke(y, SEA_ROWS) * smoothstep(coastal, coastal + 0.03, offshore));
        // Rhumb lines from the compass rose, sixteen ways, only over the sea.
        const double du = u - COMPASS_CENTRE.x, dv = v - COMPASS_CENTRE.z;
        const double r = std::hypot(du, dv);
        if (r > 0.55) {
            const double angle = std::atan2(dv, du);
            const double nearest = std::round(angle / (PI / 8)) * (PI / 8);
            const double across = r * std::sin(angle - nearest);
            const bool main_wind = static_cast<int>(std::lround(angle / (PI / 8))) % 2 == 0;
            c = lerp(c, main_wind ? RED_INK : INK, 0.8 * ink_line(across, STROKE));
        }
    }
    c = lerp(c, INK, ink_line(distance, 1.3 * STROKE));

    // The graticule every half unit, and the border: a double rule with a chequered degree scale.
    const double inside = std::min(std::min(u - CHART_LEFT, CHART_RIGHT - u), std::min(v - CHART_NEAR, CHART_FAR - v));
    if (inside > 0.16)
        c = lerp(c, INK, 0.7 * std::max(ink_line(to_grid(u, 0.5), STROKE), ink_line(to_grid(v, 0.5), STROKE)));
    if (inside > 0.06 && inside < 0.16) {
        const bool along_side = std::min(u - CHART_LEFT, CHART_RIGHT - u) < std::min(v - CHART_NEAR, CHART_FAR - v);
        const double run = along_side ? v : u;
        if (inside > 0.08 && inside < 0.14 && static_cast<int>(std::floor(run / 0.1 + 100)) % 2 == 0) c = INK * 1.2;
    }
    c = lerp(c, INK,
             std::max({ink_line(inside - 0.06, 0.008), ink_line(inside - 0.08, 0.004), ink_line(inside - 0.14, 0.004),
                       ink_line(inside - 0.16, 0.008)}));

    // The compass rose: a ring of ticks and a sixteen-pointed star, the halves of each point
    // light and dark.
    const double du = u - COMPASS_CENTRE.x, dv = v - COMPASS_CENTRE.z;
    const double r = std::hypot(du, dv);
    if (r < 0.55) {
        const double angle = std::atan2(dv, du);
        c = lerp(c, INK, std::max(ink_line(r - 0.5, 0.008), ink_line(r - 0.44, 0.004)));
        if (r > 0.44 && r < 0.5)
            c = lerp(c, INK, ink_line(r * std::sin(angle - std::round(angle / (PI / 32)) * (PI / 32)), 0.005));
        for (int layer = 0; layer < 3; ++layer) {
            const int points = 4 << layer;  // 4 long points, 4 between, 8 short ones
            const double length = 0.43 * std::pow(0.62, layer);
            const double step = 2 * PI / points;
            const double offset = layer == 0 ? 0.0 : step / 2;
            const double a = angle - offset;
            const double nearest = std::round(a / step) * step;
            const double off = a - nearest;  // signed angle from the point's axis
            const double along = r * std::cos(off), across = r * std::sin(off);
            const double half_width = 0.07 * std::pow(0.7, layer) * (1 - along / length);
            if (along > 0 && along < length && std::abs(across) < half_width) {
                c = across > 0 ? INK * 1.3 : lerp(rgb(240, 226, 190), RED_INK, layer == 0 ? 0.0 : 0.5);
                c = lerp(c, INK, ink_line(std::abs(across) - half_width, 0.006));
            }
        }
        c = lerp(c, INK, ink_line(r - 0.03, 0.01));
    }
    return c;
}

ColourImage draw_chart() {
    ColourImage chart;
    chart.width = CHART_WIDTH;
    chart.height = CHART_HEIGHT;
    chart.pixels.resize(static_cast<std::size_t>(CHART_WIDTH * CHART_HEIGHT));
    parallel_rows(CHART_HEIGHT, [&](int y) {
        for (int x = 0; x < CHART_WIDTH; ++x)
            chart.at(x, y) = chart_at(CHART_LEFT + (x + 0.5) / TEXELS_PER_UNIT, CHART_FAR - (y + 0.5) * TEXEL_HEIGHT);
    });
    // The lettering is laid on in display values, so the paper goes there and back.
    auto display = [](const Vec3& c) {
        return Vec3{std::pow(c.x, 1 / 2.2), std::pow(c.y, 1 / 2.2), std::pow(c.z, 1 / 2.2)};
    };
    for (Vec3& p : chart.pixels) p = display(p);
    // Each name stands in a clear margin of paper, as an engraver leaves it among the strokes.
    const Vec3 clear_paper = display(rgb(228, 208, 162));
    auto lettering = [&](const char* font, int height, double tracking, const Vec3& colour) {
        return LetteringStyle{.font_path = font,
                              .pixel_height = height,
                              .tracking = tracking,
                              .fill_top = colour,
                              .fill_bottom = colour,
                              .outline = clear_paper,
                              .outline_width = 5,
                              .shadow_offset = 0,
                              .shadow_strength = 0,
                              .bevel = 0};
    };
    const Vec3 ink = display(INK), red = display(RED_INK);
    auto at = [](double u, double v, double& x, double& y) {
        x = (u - CHART_LEFT) * TEXELS_PER_UNIT;
        y = (CHART_FAR - v) / TEXEL_HEIGHT;
    };
    struct Label {
        const char* text;
        const char* font;
        int height;
        double tracking;
        bool red;
        double u, v;
    };
    constexpr const char* SERIF = "/usr/share/fonts/opentype/urw-base35/P052-Roman.otf";
    constexpr const char* ITALIC = "/usr/share/fonts/opentype/urw-base35/P052-BoldItalic.otf";
    const Label LABELS[] = {
        {"MARE LUCIDUM", SERIF, 72, 18, true, -0.6, 2.1},
        {"Tabula nova vitrei maris", ITALIC, 44, 2, false, -0.6, 1.7},
        {"Insula Vitrea", ITALIC, 44, 2, false, -1.55, -0.9},
        {"Portus Ambrae", ITALIC, 38, 1, false, 0.55, 1.05},
        {"Sinus Luminis", ITALIC, 38, 4, true, -1.4, 0.05},
        {"Scopuli Clari", ITALIC, 34, 1, false, 2.3, 0.45},
        {"ORIENS", SERIF, 34, 8, false, 2.35, -1.42},
        {"0      10      20      30", SERIF, 30, 1, false, -1.37, -1.72},
        {"Leucae", ITALIC, 32, 1, false, -2.25, -1.86},
    };
    for (const Label& label : LABELS) {
        double x, y;
        at(label.u, label.v, x, y);
        draw_lettering(chart, label.text, x, y,
                       lettering(label.font, label.height, label.tracking, label.red ? red : ink));
    }
    // Soundings: small depths in fathoms scattered over the open sea, clear of the names, the
    // rose and the coast, as on every working chart.
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 16; ++column) {
            const unsigned hash =
                (static_cast<unsigned>(row) * 73856093u) ^ (static_cast<unsigned>(column) * 19349663u);
            const double u = CHART_LEFT + 0.35 + 0.39 * column + 0.12 * ((hash >> 4) % 7) / 6.0;
            const double v = CHART_NEAR + 0.3 + 0.37 * row + 0.1 * ((hash >> 9) % 5) / 4.0;
            const double to_rose = std::hypot(u - COMPASS_CENTRE.x, v - COMPASS_CENTRE.z);
            bool clear = land_field(u, v) < LAND_LEVEL - 0.12 && to_rose > 0.7;
            for (const Label& label : LABELS)
                if (std::abs(v - label.v) < 0.16 && std::abs(u - label.u) < 0.08 * std::strlen(label.text) + 0.15)
                    clear = false;
            if (!clear) continue;
            double x, y;
            at(u, v, x, y);
            const std::string depth = std::to_string(4 + (hash >> 13) % 37);
            draw_lettering(chart, depth, x, y, lettering(ITALIC, 30, 0, ink));
        }
    }

    // The scale bar under its numbers, chequered by tens.
    for (int k = 0; k < 3; ++k) {
        double x0, y0, x1, y1;
        at(-1.82 + 0.3 * k, -1.84, x0, y0);
        at(-1.82 + 0.3 * (k + 1), -1.89, x1, y1);
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
                if (k % 2 == 0 || y == static_cast<int>(y0) || y + 1 == static_cast<int>(y1)) chart.at(x, y) = ink;
    }
    // Back to light for the renderer.
    for (Vec3& p : chart.pixels) p = Vec3{std::pow(p.x, 2.2), std::pow(p.y, 2.2), std::pow(p.z, 2.2)};
    return chart;
}

ColourImage chart;

Vec3 chart_texel(double u, double v) {
    const double fx = std::clamp((u - CHART_LEFT) * TEXELS_PER_UNIT - 0.5, 0.0, CHART_WIDTH - 1.001);
    const double fy = std::clamp((CHART_FAR - v) / TEXEL_HEIGHT - 0.5, 0.0, CHART_HEIGHT - 1.001);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    const double ax = fx - x, ay = fy - y;
    return lerp(lerp(chart.at(x, y), chart.at(x + 1, y), ax), lerp(chart.at(x, y + 1), chart.at(x + 1, y + 1), ax), ay);
}

// The desk: dark walnut, and the chart lying on it.
void desk(const Vec3& p, Surface& s) {
    if (p.x > CHART_LEFT && p.x < CHART_RIGHT && p.z > CHART_NEAR && p.z < CHART_FAR) {
        s.colour = chart_texel(p.x, p.z);
        s.reflect = 0.0;
        s.specular = 0.05;
        return;
    }
    const double grain = fbm3(Vec3{p.x * 0.6, 0, p.z * 9}, 4);
    s.colour = lerp(rgb(40, 22, 12), rgb(74, 42, 22), 0.5 + 0.5 * std::sin(p.x * 3 + 6 * grain));
    s.reflect = 0.08;
}

// The room seen in the glass: dark walls and one bright window.
Vec3 room(const Vec3& d) {
    Vec3 c = lerp(rgb(24, 20, 18), rgb(70, 60, 50), smoothstep(-0.2, 0.8, d.y));
    const Vec3 window = normalize(Vec3{-0.7, 0.6, 0.4});
    const double along = dot(d, window);
    if (along > 0.93) {
        const Vec3 right = normalize(cross(Vec3{0, 1, 0}, window));
        const Vec3 up = cross(window, right);
        const double pu = dot(d, right) / along * 12, pv = dot(d, up) / along * 9;
        const double bar = std::min(to_grid(pu, 1.0), to_grid(pv, 1.0));
        c = bar < 0.07 ? rgb(30, 24, 20) : rgb(255, 244, 220) * 3.0;
    }
    return c;
}

}  // namespace

archive::Picture chart_picture(int samples) {
    chart = draw_chart();

    Scene scene;
    scene.sky = room;
    scene.camera = VIEW;
    scene.ambient_up = rgb(88, 78, 66);
    scene.ambient_down = rgb(20, 16, 12);
    scene.lights.push_back({Vec3{-0.7, 0.6, 0.4} * 40, 4, rgb(255, 242, 220) * 2.0});
    scene.lights.push_back({{4, 6, -3}, 1.0, rgb(150, 170, 220) * 0.3});
    scene.occlusion_samples = 4;
    scene.occlusion_range = 0.5;
    scene.max_depth = 6;

    Material paper;
    paper.pattern = desk;
    const int desk_id = scene.add_material(paper);
    scene.add(make_plane({0, 1, 0}, 0, desk_id));

    // A clear glass paperweight on the chart's lower left, and a pale blue crystal at its upper right.
    const int clear_id = scene.add_material(glass_material(0.96, 1.5, 1.4, {0.05, 0.03, 0.02}));
    const int crystal_id = scene.add_material(glass_material(0.95, 1.55, 1.4, {0.9, 0.35, 0.1}));
    scene.add(make_sphere({-2.45, 0.4, -1.0}, 0.4, clear_id));
    scene.add(make_gem({2.5, 0.18, 1.8}, 0.3, 0.14, 0.1, 0.18, 8, 0.3, crystal_id));

    const ColourImage image = render(scene, PICTURE_WIDTH, PICTURE_HEIGHT, samples);
    return quantise(image, {0.3, {{0, {0, 0, 0}}}});
}
