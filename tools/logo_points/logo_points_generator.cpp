// Traces the group's name in outline letters from a font file: the outlines of each letter,
// flattened and resampled into evenly spaced points, as many as the logo holds.
//
//   logo_points_generator [--report] FONT_FILE OUTPUT.cpp
//
// OUTPUT.cpp defines LOGO_POINTS (demo/data/logo_points.h). The letters follow one another from
// left to right, each contour in the font's drawing order; y grows upward with the baseline at
// -14 and the x-height at 10. --report prints the spacing and the extent to standard error.
#include "demo/data/logo_points.h"
#include "tools/freetype_face/freetype_face.h"
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view NAME = "veltrix";
constexpr int POINT_COUNT = static_cast<int>(LOGO_POINT_COUNT);
constexpr double BASELINE_Y = -14.0;
constexpr double X_HEIGHT = 24.0;  // body from y = -14 to y = 10
constexpr double LEFT_X = -85.0;   // the name's ink spans x = -85..89
constexpr double RIGHT_X = 89.0;
constexpr int CURVE_STEPS = 24;  // straight pieces per curve segment when flattening

struct Vec {
    double x;
    double y;
};

Vec lerp(Vec a, Vec b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
double distance(Vec a, Vec b) { return std::hypot(b.x - a.x, b.y - a.y); }

using Polyline = std::vector<Vec>;  // a closed contour, last point not repeated

// Collects the flattened contours of one outline, in font units.
struct Flattener {
    std::vector<Polyline> contours;
    Vec pen{};

    static Vec vec(const FT_Vector* v) { return {static_cast<double>(v->x), static_cast<double>(v->y)}; }

    static int move_to(const FT_Vector* to, void* user) {
        auto* self = static_cast<Flattener*>(user);
        self->pen = vec(to);
        self->contours.push_back({self->pen});
        return 0;
    }
    static int line_to(const FT_Vector* to, void* user) {
        auto* self = static_cast<Flattener*>(user);
        self->pen = vec(to);
        self->contours.back().push_back(self->pen);
        return 0;
    }
    static int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* self = static_cast<Flattener*>(user);
        const Vec p0 = self->pen, p1 = vec(control), p2 = vec(to);
        for (int i = 1; i <= CURVE_STEPS; ++i) {
            const double t = static_cast<double>(i) / CURVE_STEPS;
            self->contours.back().push_back(lerp(lerp(p0, p1, t), lerp(p1, p2, t), t));
        }
        self->pen = p2;
        return 0;
    }
    static int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* self = static_cast<Flattener*>(user);
        const Vec p0 = self->pen, p1 = vec(c1), p2 = vec(c2), p3 = vec(to);
        for (int i = 1; i <= CURVE_STEPS; ++i) {
            const double t = static_cast<double>(i) / CURVE_STEPS;
            const Vec a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
            self->contours.back().push_back(lerp(lerp(a, b, t), lerp(b, c, t), t));
        }
        self->pen = p3;
        return 0;
    }
};

struct Letter {
    std::vector<Polyline> contours;  // font units, relative to the letter's own origin
    double advance;
    double ink_left;
    double ink_right;
};

class Font : public FreeTypeFace {
public:
    using FreeTypeFace::FreeTypeFace;

    Letter letter(char character) {
        if (FT_Load_Char(face(), static_cast<FT_ULong>(character), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
            throw std::runtime_error(std::string("no glyph for ") + character);
        FT_Outline_Funcs funcs{};
        funcs.move_to = &Flattener::move_to;
        funcs.line_to = &Flattener::line_to;
        funcs.conic_to = &Flattener::conic_to;
        funcs.cubic_to = &Flattener::cubic_to;
        Flattener flattener;
        if (FT_Outline_Decompose(&face()->glyph->outline, &funcs, &flattener))
            throw std::runtime_error("cannot decompose an outline");
        Letter letter{std::move(flattener.contours), static_cast<double>(face()->glyph->advance.x), 1e9, -1e9};
        for (Polyline& contour : letter.contours) {
            // A contour closes on its starting point; keep that point once.
            if (contour.size() > 1 && distance(contour.front(), contour.back()) < 1e-9) contour.pop_back();
            for (const Vec& v : contour) {
                letter.ink_left = std::min(letter.ink_left, v.x);
                letter.ink_right = std::max(letter.ink_right, v.x);
            }
        }
        return letter;
    }

    // Height of the flat top of the lowercase x, in font units.
    double x_height() {
        const Letter x = letter('x');
        double top = -1e9;
        for (const Polyline& contour : x.contours)
            for (const Vec& v : contour) top = std::max(top, v.y);
        return top;
    }
};

// Lays the letters out in logo units: the body scaled to the logo's x-height, the letters
// spread apart evenly so that the name's ink spans the logo's width.
std::vector<Polyline> lay_out_name(Font& font) {
    const double scale = X_HEIGHT / font.x_height();
    std::vector<Letter> letters;
    double natural_width = 0.0;
    for (std::size_t i = 0; i < NAME.size(); ++i) {
        letters.push_back(font.letter(NAME[i]));
        if (i + 1 < NAME.size()) natural_width += letters.back().advance;
    }
    natural_width += letters.back().ink_right - letters.front().ink_left;
    const double spare = (RIGHT_X - LEFT_X) / scale - natural_width;
    if (spare < 0) throw std::runtime_error("the name is too wide in this face");
    const double tracking = spare / static_cast<double>(NAME.size() - 1);

    std::vector<Polyline> contours;
    double origin = -letters.front().ink_left;
    for (const Letter& letter : letters) {
        for (const Polyline& contour : letter.contours) {
            Polyline placed;
            for (const Vec& v : contour) placed.push_back({LEFT_X + (origin + v.x) * scale, BASELINE_Y + v.y * scale});
            contours.push_back(std::move(placed));
        }
        origin += letter.advance + tracking;
    }
    return contours;
}

double perimeter(const Polyline& contour) {
    double length = 0.0;
    for (std::size_t i = 0; i < contour.size(); ++i) length += distance(contour[i], contour[(i + 1) % contour.size()]);
    return length;
}

// `count` points evenly spaced along the closed contour, from its starting point in drawing order.
Polyline resample(const Polyline& contour, int count) {
    const double step = perimeter(contour) / count;
    Polyline points;
    double along = 0.0;  // arc length at the start of the current edge
    std::size_t edge = 0;
    for (int k = 0; k < count; ++k) {
        const double target = step * k;
        for (;;) {
            const double length = distance(contour[edge], contour[(edge + 1) % contour.size()]);
            if (target <= along + length || edge + 1 == contour.size()) {
                const double t = length > 0 ? std::clamp((target - along) / length, 0.0, 1.0) : 0.0;
                points.push_back(lerp(contour[edge], contour[(edge + 1) % contour.size()], t));
                break;
            }
            along += length;
            ++edge;
        }
    }
    return points;
}

int points_at(const std::vector<double>& perimeters, double spacing) {
    int total = 0;
    for (double p : perimeters) total += std::max(1, static_cast<int>(std::lround(p / spacing)));
    return total;
}

struct Trace {
    std::vector<Vec> points;
    double spacing;
};

// Chooses the spacing that gives exactly POINT_COUNT points; if rounding jumps past it, the
// longest contours take the difference one point each.
Trace trace_name(const std::vector<Polyline>& contours) {
    std::vector<double> perimeters;
    for (const Polyline& c : contours) perimeters.push_back(perimeter(c));
    double low = 0.1, high = 100.0;  // more points at low spacing
    for (int i = 0; i < 200; ++i) {
        const double middle = (low + high) / 2;
        (points_at(perimeters, middle) > POINT_COUNT ? low : high) = middle;
    }
    const double spacing = high;
    std::vector<int> counts;
    for (double p : perimeters) counts.push_back(std::max(1, static_cast<int>(std::lround(p / spacing))));
    int missing = POINT_COUNT - points_at(perimeters, spacing);
    while (missing != 0) {
        std::size_t longest = 0;
        for (std::size_t i = 1; i < perimeters.size(); ++i)
            if (perimeters[i] / counts[i] > perimeters[longest] / counts[longest]) longest = i;
        counts[longest] += missing > 0 ? 1 : -1;
        missing += missing > 0 ? -1 : 1;
    }
    Trace trace{{}, spacing};
    for (std::size_t i = 0; i < contours.size(); ++i)
        for (const Vec& v : resample(contours[i], counts[i])) trace.points.push_back(v);
    return trace;
}

void write_source(const char* path, const std::vector<Vec>& points) {
    std::ofstream out(path);
    out << "// Generated by tools/logo_points from an outline font; do not edit.\n"
           "#include \"demo/data/logo_points.h\"\n\n"
           "const std::array<LogoPoint, LOGO_POINT_COUNT> LOGO_POINTS = {{\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i % 8 == 0) out << "   ";
        out << " {" << std::lround(points[i].x) << ", " << std::lround(points[i].y) << ", 0},";
        if (i % 8 == 7 || i + 1 == points.size()) out << '\n';
    }
    out << "}};\n";
    if (!out) throw std::runtime_error(std::string("cannot write ") + path);
}

void report(const Trace& trace) {
    long min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
    for (const Vec& v : trace.points) {
        min_x = std::min(min_x, std::lround(v.x));
        max_x = std::max(max_x, std::lround(v.x));
        min_y = std::min(min_y, std::lround(v.y));
        max_y = std::max(max_y, std::lround(v.y));
    }
    std::fprintf(stderr, "%zu points, spacing %.3f, x %ld..%ld, y %ld..%ld\n", trace.points.size(), trace.spacing,
                 min_x, max_x, min_y, max_y);
}

}  // namespace

int main(int argc, char** argv) {
    bool want_report = false;
    int first = 1;
    if (argc > 1 && std::string_view(argv[1]) == "--report") {
        want_report = true;
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: %s [--report] FONT_FILE OUTPUT.cpp\n", argv[0]);
        return EXIT_FAILURE;
    }
    try {
        Font font(argv[first]);
        const Trace trace = trace_name(lay_out_name(font));
        if (want_report) report(trace);
        write_source(argv[first + 1], trace.points);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "logo_points_generator: %s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
