// Renders text at four times the output size with FreeType and composes its layers onto a picture.
#include "lettering.h"

#include "tools/freetype_face/freetype_face.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// Every Plane below is measured in these fine pixels, so style lengths, given in output pixels,
// are multiplied by SCALE before they meet one.
constexpr int SCALE = 4;  // supersampling of the letter shapes

// One float per fine pixel, stored row by row. at() needs a place inside the plane; get() returns
// 0 outside it, which lets the blurs, slopes and shifted shadow read past the border.
struct Plane {
    int width = 0, height = 0;
    std::vector<float> v;
    Plane(int w, int h) : width(w), height(h), v(static_cast<std::size_t>(w * h), 0.f) {}
    float& at(int x, int y) { return v[static_cast<std::size_t>(y * width + x)]; }
    float get(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return v[static_cast<std::size_t>(y * width + x)];
    }
};

// Coverage of the text, with the cap top and the margin at the given place.
Plane rasterise(const std::string& text, const LetteringStyle& style, int margin, int& cap_top) {
    // Works in two passes: the first renders and places each glyph around a baseline at y = 0 and
    // gathers the bounds, the second copies them into a plane of the right size.
    const FreeTypeFace font(style.font_path.c_str());
    const FT_Face face = font.face();
    // Letters are drawn 1.2 times flatter than they should look: the screen stretches them back.
    const double pixel_aspect = DISPLAY_ASPECT / 1.6;
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(style.pixel_height * SCALE),
                       static_cast<FT_UInt>(std::lround(style.pixel_height * SCALE * pixel_aspect)));

    struct Placed {
        int x, y, w, h;
        std::vector<unsigned char> bits;
    };
    std::vector<Placed> glyphs;
    int pen = 0;
    FT_UInt previous = 0;
    int min_x = 1 << 30, max_x = -(1 << 30), min_y = 1 << 30, max_y = -(1 << 30);
    // Each byte is looked up as one character; the unsigned type keeps codes above 127 from
    // turning negative.
    for (unsigned char ch : text) {
        const FT_UInt index = FT_Get_Char_Index(face, ch);
        // Index 0 means no glyph, and previous starts at 0, so the first letter and the neighbours
        // of an unknown character get no kerning.
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector delta;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
            // FreeType gives this distance in 64ths of a pixel: a delta of -128 moves the pen back
            // 2 fine pixels, half an output pixel.
            pen += static_cast<int>(delta.x >> 6);
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER)) throw std::runtime_error("cannot render a glyph");
        const FT_GlyphSlot slot = face->glyph;
        // bitmap_top counts upwards from the baseline while rows here count downwards, hence the
        // minus sign.
        Placed g{pen + slot->bitmap_left,
                 -slot->bitmap_top,
                 static_cast<int>(slot->bitmap.width),
                 static_cast<int>(slot->bitmap.rows),
                 {}};
        // The face has a single glyph slot that the next load overwrites, so the pixels are copied
        // out. Source rows lie pitch bytes apart, which may exceed the width; the copy is packed.
        for (int row = 0; row < g.h; ++row)
            for (int col = 0; col < g.w; ++col) g.bits.push_back(slot->bitmap.buffer[row * slot->bitmap.pitch + col]);
        // A space has no bitmap: it leaves the bounds alone but still advances the pen below.
        if (g.w > 0 && g.h > 0) {
            min_x = std::min(min_x, g.x);
            max_x = std::max(max_x, g.x + g.w);
            min_y = std::min(min_y, g.y);
            max_y = std::max(max_y, g.y + g.h);
        }
        glyphs.push_back(std::move(g));
        pen += static_cast<int>(slot->advance.x >> 6) + static_cast<int>(std::lround(style.tracking * SCALE));
        previous = index;
    }

    // Only glyphs with ink set the bounds, so the text must contain at least one.
    Plane plane(max_x - min_x + 2 * margin, max_y - min_y + 2 * margin);
    for (const Placed& g : glyphs)
        for (int row = 0; row < g.h; ++row)
            for (int col = 0; col < g.w; ++col) {
                float& c = plane.at(g.x - min_x + margin + col, g.y - min_y + margin + row);
                // Taking the larger value keeps coverage at 1 or below where kerned letters
                // overlap.
                c = std::max(c, g.bits[static_cast<std::size_t>(row * g.w + col)] / 255.f);
            }
    cap_top = margin;
    return plane;
}

// Approximate Euclidean distance to the nearest inked pixel (two-pass chamfer).
Plane distance_to_ink(const Plane& ink) {
    // Distances are in fine pixels and 0 on ink, where ink means at least half coverage.
    Plane d(ink.width, ink.height);
    const float big = 1e6f;
    for (float& v : d.v) v = big;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.get(x, y) >= 0.5f) d.at(x, y) = 0;
    // Lengths of a straight, a diagonal and a knight's step. A pixel 3 across and 1 down from ink
    // gets 1 + 2.2361 = 3.236, against a true 3.162.
    const float a = 1.f, b = 1.4142f, c = 2.2361f;
    auto relax = [&](int x, int y, int dx, int dy, float w) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < d.width && ny < d.height) d.at(x, y) = std::min(d.at(x, y), d.at(nx, ny) + w);
    };
    // This pass carries distances down and to the right, reading neighbours that are already
    // settled in this scan order. A pixel to the left of all ink gets its value only from the
    // reverse pass below.
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            relax(x, y, -1, 0, a);
            relax(x, y, 0, -1, a);
            relax(x, y, -1, -1, b);
            relax(x, y, 1, -1, b);
            relax(x, y, -2, -1, c);
            relax(x, y, -1, -2, c);
            relax(x, y, 1, -2, c);
            relax(x, y, 2, -1, c);
        }
    for (int y = d.height - 1; y >= 0; --y)
        for (int x = d.width - 1; x >= 0; --x) {
            relax(x, y, 1, 0, a);
            relax(x, y, 0, 1, a);
            relax(x, y, 1, 1, b);
            relax(x, y, -1, 1, b);
            relax(x, y, 2, 1, c);
            relax(x, y, 1, 2, c);
            relax(x, y, -1, 2, c);
            relax(x, y, -2, 1, c);
        }
    return d;
}

// Blurs along rows, then along columns, so each pixel costs two short sums instead of a whole
// square. The divisor stays 2 * radius + 1 at the border, where outside reads count as 0.
Plane box_blur(const Plane& in, int radius) {
    Plane h(in.width, in.height), out(in.width, in.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            float s = 0;
            for (int k = -radius; k <= radius; ++k) s += in.get(x + k, y);
            h.at(x, y) = s / (2 * radius + 1);
        }
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            float s = 0;
            for (int k = -radius; k <= radius; ++k) s += h.get(x, y + k);
            out.at(x, y) = s / (2 * radius + 1);
        }
    return out;
}

}  // namespace

// Builds all layers as fine planes of equal size, then averages each SCALE by SCALE block into one
// picture pixel.
void draw_lettering(ColourImage& image, const std::string& text, double centre_x, double top_y,
                    const LetteringStyle& style) {
    // Room for the outline, shadow and glow, which has dropped to about 5% after three radii.
    // Rounding up before multiplying keeps it a multiple of SCALE: the default style gives 8.5,
    // then 9, then 36 fine pixels.
    const int margin =
        SCALE * static_cast<int>(std::ceil(style.outline_width + style.shadow_offset + 3 * style.glow_radius + 4));
    int cap_top = 0;
    const Plane ink = rasterise(text, style, margin, cap_top);
    const Plane distance = distance_to_ink(ink);
    Plane outline(ink.width, ink.height), glow(ink.width, ink.height);
    for (std::size_t i = 0; i < ink.v.size(); ++i) {
        const float inside_edge = ink.v[i];
        // Full inside the outline width, with a ramp one fine pixel wide at its rim. A width of
        // 1.5 is 6 fine pixels, so distance 5.5 gives 1, 6 gives 0.5 and 6.5 gives 0.
        const float ring = std::clamp(static_cast<float>(style.outline_width * SCALE) - distance.v[i] + 0.5f, 0.f, 1.f);
        outline.v[i] = std::max(inside_edge, ring);
        // The glow falls to 1/e at glow_radius. A radius of 0 would divide by zero, so the plane
        // then stays empty.
        if (style.glow_radius > 0) glow.v[i] = std::exp(-distance.v[i] / static_cast<float>(style.glow_radius * SCALE));
    }
    // Blurring the ink twice turns its steep edges into smooth slopes, which the bevel reads as a
    // relief.
    const Plane height = box_blur(box_blur(ink, SCALE), SCALE);
    const Plane shadow = box_blur(outline, SCALE);

    // Output cells covered by the layers.
    const int out_w = ink.width / SCALE, out_h = ink.height / SCALE;
    const int x0 = static_cast<int>(std::lround(centre_x - out_w / 2.0));
    // Takes the margin off again so that the top of the ink lands on top_y: row 20 with a margin
    // of 36 starts the plane at row 11.
    const int y0 = static_cast<int>(std::lround(top_y - static_cast<double>(cap_top) / SCALE));
    const double letter_top = static_cast<double>(margin) / SCALE;
    const double letter_height = out_h - 2.0 * margin / SCALE;
    // Points to the upper left and towards the viewer, as y runs downwards. Flat areas get a dot
    // product of about 0.57, close to the 0.6 that leaves the shade unchanged.
    const Vec3 light = normalize(Vec3{-0.5, -0.7, 0.6});
    const int shadow_shift = static_cast<int>(std::lround(style.shadow_offset * SCALE));

    for (int oy = 0; oy < out_h; ++oy)
        for (int ox = 0; ox < out_w; ++ox) {
            const int px = x0 + ox, py = y0 + oy;
            // Lettering may hang over the picture's edge; those cells are dropped.
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            double fill = 0, edge = 0, halo = 0, dark = 0, shade = 0;
            for (int sy = 0; sy < SCALE; ++sy)
                for (int sx = 0; sx < SCALE; ++sx) {
                    const int hx = ox * SCALE + sx, hy = oy * SCALE + sy;
                    const double f = ink.get(hx, hy);
                    fill += f;
                    edge += outline.get(hx, hy);
                    halo += glow.get(hx, hy);
                    // Reading up and to the left makes the shadow fall down and to the right.
                    dark += shadow.get(hx - shadow_shift, hy - shadow_shift);
                    const double gx = height.get(hx + 1, hy) - height.get(hx - 1, hy);
                    const double gy = height.get(hx, hy + 1) - height.get(hx, hy - 1);
                    const Vec3 n = normalize(Vec3{-gx * 3, -gy * 3, 1});
                    const double lit = dot(n, light);
                    // Weighted by coverage, so samples outside the letter do not tint its edge.
                    // Slopes facing the light brighten, others darken, and the high power adds a
                    // narrow highlight.
                    shade += f * (1 + style.bevel * (lit - 0.6) * 1.6 +
                                  style.bevel * 0.8 * std::pow(std::max(0.0, lit), 24));
                }
            const double n = SCALE * SCALE;
            fill /= n;
            edge /= n;
            halo /= n;
            dark /= n;
            // fill * n is the sum of coverage again, so this is the mean shade over the ink; the
            // test avoids 0 / 0 in cells without any.
            shade = fill > 0 ? shade / (fill * n) : 1;

            Vec3& c = image.at(px, py);
            // The order matters: shadow, glow, outline, then face, each covering the ones before.
            // The outline layer also fills the letter's inside, so soft face edges blend into the
            // outline and not into the picture.
            c = c * (1 - style.shadow_strength * dark);
            c += style.glow * halo;
            c = lerp(c, style.outline, edge);
            const double t = std::clamp((oy + 0.5 - letter_top) / letter_height, 0.0, 1.0);
            const Vec3 face = lerp(style.fill_top, style.fill_bottom, t) * shade;
            c = lerp(c, face, fill);
            // Glow and highlights can push a channel above 1.
            c = Vec3{std::clamp(c.x, 0.0, 1.0), std::clamp(c.y, 0.0, 1.0), std::clamp(c.z, 0.0, 1.0)};
        }
}
