// Letters the rippling title: the word "greetings" in an italic script face, anti-aliased and
// shaded as if lit from the upper left, in a 320 x 200 picture; and its cyan palette.
//
//   ripple_picture_generator FONT_FILE OUTPUT.cpp
//
// OUTPUT.cpp defines RIPPLE_ARTWORK (demo/data/ripple_picture.h). The word is stretched to fill
// columns 16..308 and rows 20..47; picture values are 0..179, shown with palette entry value + 56:
// entries 0..56 black, 57..235 a ramp from deep blue-green to pale cyan, 236..255 white.
#include "tools/freetype_face/freetype_face.h"
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "demo/data/ripple_picture.h"
#include "tools/artwork_source/artwork_source.h"

namespace {

constexpr std::string_view WORD = "greetings";
constexpr int WIDTH = static_cast<int>(RIPPLE_PICTURE_WIDTH);
constexpr int HEIGHT = static_cast<int>(RIPPLE_PICTURE_HEIGHT);
constexpr int FIRST_COLUMN = 16;
constexpr int LAST_COLUMN = 308;
constexpr int FIRST_ROW = 20;
constexpr int LAST_ROW = 47;
constexpr int TOP_VALUE = RIPPLE_TOP_VALUE;
constexpr int ENTRY_SHIFT = RIPPLE_ENTRY_SHIFT;
// The face's hairlines are thinner than a pixel at this size and break up under the ripple:
// the outlines are widened by these 64ths of a pixel across and down before they are
// rasterised, for main strokes of four pixels and more with the counters still open.
constexpr FT_Pos EMBOLDEN_ACROSS = 170;
constexpr FT_Pos EMBOLDEN_DOWN = 190;
constexpr double MEASURE_PEN_X = 20;  // far enough in that a measured word is not clipped
constexpr double MEASURE_BASELINE = 100;
constexpr int WHITE_FROM = 236;

// Coverage 0..1 on a canvas of the picture's size.
using Canvas = std::vector<double>;

struct Ink {
    int left = WIDTH, right = -1, top = HEIGHT, bottom = -1;
};

class ScriptFace : public FreeTypeFace {
public:
    using FreeTypeFace::FreeTypeFace;

    // Sets the word at an em of `em_width` by `em_height` pixels with its pen starting at
    // (x, baseline), each glyph placed to the 64th of a pixel; overlapping joins keep the
    // stronger coverage.
    Canvas render(double em_width, double em_height, double x, double baseline) {
        if (FT_Set_Char_Size(face(), static_cast<FT_F26Dot6>(std::lround(em_width * 64)),
                             static_cast<FT_F26Dot6>(std::lround(em_height * 64)), 72, 72))
            throw std::runtime_error("cannot size the face");
        Canvas canvas(WIDTH * HEIGHT, 0.0);
        long pen = std::lround(x * 64);
        FT_UInt previous = 0;
        for (char character : WORD) {
            const FT_UInt index = FT_Get_Char_Index(face(), static_cast<FT_ULong>(character));
            if (previous && FT_HAS_KERNING(face())) {
                FT_Vector kern;
                FT_Get_Kerning(face(), previous, index, FT_KERNING_UNFITTED, &kern);
                pen += kern.x;
            }
            FT_Vector delta{pen & 63, 0};
            FT_Set_Transform(face(), nullptr, &delta);
            if (FT_Load_Glyph(face(), index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
                throw std::runtime_error(std::string("no glyph for ") + character);
            const FT_GlyphSlot slot = face()->glyph;
            if (FT_Outline_EmboldenXY(&slot->outline, EMBOLDEN_ACROSS, EMBOLDEN_DOWN) ||
                FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
                throw std::runtime_error(std::string("cannot render ") + character);
            const int left = static_cast<int>(pen >> 6) + slot->bitmap_left;
            const int top = static_cast<int>(std::lround(baseline)) - slot->bitmap_top;
            for (unsigned r = 0; r < slot->bitmap.rows; ++r) {
                for (unsigned c = 0; c < slot->bitmap.width; ++c) {
                    const int px = left + static_cast<int>(c), py = top + static_cast<int>(r);
                    if (px < 0 || px >= WIDTH || py < 0 || py >= HEIGHT) continue;
                    const double coverage =
                        slot->bitmap.buffer[r * static_cast<unsigned>(slot->bitmap.pitch) + c] / 255.0;
                    double& cell = canvas[static_cast<std::size_t>(py * WIDTH + px)];
                    cell = std::max(cell, coverage);
                }
            }
            pen += slot->advance.x;
            previous = index;
        }
        FT_Set_Transform(face(), nullptr, nullptr);
        return canvas;
    }
};

Ink ink_of(const Canvas& canvas) {
    Ink ink;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (canvas[static_cast<std::size_t>(y * WIDTH + x)] <= 0.0) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// Sizes and places the word so that its ink fills the title's box; shrinks a little until the
// rounding of the rasteriser keeps every inked pixel inside it.
Canvas fit_word(ScriptFace& face) {
    const double box_width = LAST_COLUMN - FIRST_COLUMN + 1;
    const double box_height = LAST_ROW - FIRST_ROW + 1;
    double em_width = 40, em_height = 40;
    const Ink trial = ink_of(face.render(em_width, em_height, MEASURE_PEN_X, MEASURE_BASELINE));
    em_width *= (box_width - 1) / (trial.right - trial.left + 1);
    em_height *= (box_height - 1) / (trial.bottom - trial.top + 1);
    for (double shrink = 1.0; shrink > 0.8; shrink -= 0.005) {
        const double w = em_width * shrink, h = em_height * shrink;
        const Ink measured = ink_of(face.render(w, h, MEASURE_PEN_X, MEASURE_BASELINE));
        const double x =
            MEASURE_PEN_X + FIRST_COLUMN - measured.left + (box_width - (measured.right - measured.left + 1)) / 2;
        const double baseline = MEASURE_BASELINE + FIRST_ROW - measured.top +
                                std::floor((box_height - (measured.bottom - measured.top + 1)) / 2);
        Canvas canvas = face.render(w, h, x, baseline);
        const Ink placed = ink_of(canvas);
        if (placed.left >= FIRST_COLUMN && placed.right <= LAST_COLUMN && placed.top >= FIRST_ROW &&
            placed.bottom <= LAST_ROW)
            return canvas;
    }
    throw std::runtime_error("the word does not fit the title's box");
}

double at(const Canvas& canvas, int x, int y) {
    if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT) return 0.0;
    return canvas[static_cast<std::size_t>(y * WIDTH + x)];
}

// Light from the upper left: edges facing it brighten, the far edges and the lower part of the
// letters darken, and the anti-aliased rim fades into the black.
std::vector<int> shade(const Canvas& canvas) {
    std::vector<int> picture(WIDTH * HEIGHT, 0);
    for (int y = FIRST_ROW; y <= LAST_ROW; ++y) {
        const double depth = static_cast<double>(y - FIRST_ROW) / (LAST_ROW - FIRST_ROW);
        for (int x = FIRST_COLUMN; x <= LAST_COLUMN; ++x) {
            const double coverage = at(canvas, x, y);
            if (coverage <= 0.0) continue;
            const double facing = at(canvas, x + 1, y + 1) - at(canvas, x - 1, y - 1);  // > 0 on upper-left rims
            const double light = std::clamp(0.78 + 0.35 * facing - 0.3 * depth, 0.25, 1.0);
            picture[static_cast<std::size_t>(y * WIDTH + x)] =
                std::clamp(static_cast<int>(std::lround(TOP_VALUE * coverage * light)), 0, TOP_VALUE);
        }
    }
    return picture;
}

ArtworkPalette make_palette() {
    ArtworkPalette palette{};
    for (int entry = ENTRY_SHIFT + 1; entry < 256; ++entry) {
        int r = 63, g = 63, b = 63;
        if (entry < WHITE_FROM) {
            const double t = static_cast<double>(entry - ENTRY_SHIFT) / (WHITE_FROM - 1 - ENTRY_SHIFT);
            r = static_cast<int>(std::lround(53 * std::pow(t, 2.2)));
            g = static_cast<int>(std::lround(61 * std::pow(t, 0.95)));
            b = static_cast<int>(std::lround(61 * std::pow(t, 0.7)));
        }
        palette[static_cast<std::size_t>(3 * entry)] = r;
        palette[static_cast<std::size_t>(3 * entry + 1)] = g;
        palette[static_cast<std::size_t>(3 * entry + 2)] = b;
    }
    return palette;
}

void write_source(const char* path, const std::vector<int>& picture, const ArtworkPalette& palette) {
    const ArtworkSource source{"Generated by tools/ripple_picture: the rippling title followed by its palette.",
                               "demo/data/ripple_picture.h", "RippleArtwork RIPPLE_ARTWORK", 20};
    if (!write_artwork_source(path, source, picture, palette))
        throw std::runtime_error(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT_FILE OUTPUT.cpp\n", argv[0]);
        return EXIT_FAILURE;
    }
    try {
        ScriptFace face(argv[1]);
        write_source(argv[2], shade(fit_word(face)), make_palette());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ripple_picture_generator: %s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
