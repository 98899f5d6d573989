// Renders the credits mask (three lines of role, colon and name in bold capitals) with FreeType
// and writes it as a C++ source file holding the run-length stream the plasma credits decode.
//
//   credits_mask FONT_FILE OUTPUT.cpp
#include "demo/data/credits_mask.h"
#include "tools/freetype_face/freetype_face.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr std::uint8_t LETTER = 11;

// The decoder starts at image byte 0 and stops after the item that reaches this image byte.
constexpr int DECODE_LIMIT = static_cast<int>(CREDITS_DECODE_LIMIT - CREDITS_DECODE_START);

// Where one credit line goes. The role word's ink either spans [role_left, role_right] or, with
// role_left < 0, keeps its natural width and ends at role_right.
struct LineLayout {
    const char* role;
    const char* name;
    int top, bottom;
    int role_left, role_right;
    int name_left;
};

constexpr int COLON_LEFT = 126;
constexpr int COLON_RIGHT = 133;
constexpr int NAME_RIGHT_LIMIT = 311;  // at least 8 columns free at the right edge

// The group's members: code, graphics, music.
constexpr std::array<LineLayout, CREDITS_BAND_FIRST_ROWS.size()> LINES = {{
    {"CODE", "TORVEK", 4, 36, 11, 110, 151},
    {"GFX", "LUMIRA", 44, 75, -1, 98, 151},
    {"MSX", "OSKEL", 83, 114, -1, 98, 149},
}};

// A rendered string: coverage 0..255 on a canvas with the baseline at row BASELINE.
struct Ink {
    static constexpr int W = 640;
    static constexpr int H = 160;
    static constexpr int BASELINE = 120;
    static constexpr int ORIGIN = 16;
    std::vector<std::uint8_t> coverage = std::vector<std::uint8_t>(W * H, 0);
    int left = W, right = -1, top = H, bottom = -1;  // bounds of the pixels that count as ink

    bool set(int x, int y) const { return coverage[static_cast<std::size_t>(y * W + x)] >= 128; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

class Font : public FreeTypeFace {
public:
    using FreeTypeFace::FreeTypeFace;

    // Renders `text` at a size of `size_x` by `size_y` pixels, both in 1/64 pixel.
    Ink render(const std::string& text, long size_x, long size_y) const {
        if (FT_Set_Char_Size(face(), size_x, size_y, 72, 72) != 0) throw std::runtime_error("bad size");
        Ink ink;
        long pen = Ink::ORIGIN * 64;
        FT_UInt previous = 0;
        int touched_left = Ink::W, touched_right = -1, touched_top = Ink::H, touched_bottom = -1;
        for (const char ch : text) {
            const FT_UInt glyph = FT_Get_Char_Index(face(), static_cast<unsigned char>(ch));
            if (previous != 0 && FT_HAS_KERNING(face())) {
                FT_Vector kern;
                FT_Get_Kerning(face(), previous, glyph, FT_KERNING_DEFAULT, &kern);
                pen += kern.x;
            }
            if (FT_Load_Glyph(face(), glyph, FT_LOAD_RENDER) != 0) throw std::runtime_error("no glyph");
            const FT_GlyphSlot slot = face()->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int x0 = static_cast<int>(pen / 64) + slot->bitmap_left;
            const int y0 = Ink::BASELINE - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    const int x = x0 + static_cast<int>(col);
                    const int y = y0 + static_cast<int>(row);
                    if (x < 0 || x >= Ink::W || y < 0 || y >= Ink::H) throw std::runtime_error("text too large");
                    touched_left = std::min(touched_left, x);
                    touched_right = std::max(touched_right, x);
                    touched_top = std::min(touched_top, y);
                    touched_bottom = std::max(touched_bottom, y);
                    auto& c = ink.coverage[static_cast<std::size_t>(y * Ink::W + x)];
                    c = std::max(c, bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col]);
                }
            }
            pen += slot->advance.x;
            previous = glyph;
        }
        for (int y = touched_top; y <= touched_bottom; ++y) {
            for (int x = touched_left; x <= touched_right; ++x) {
                if (!ink.set(x, y)) continue;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
        return ink;
    }

    // A horizontal size (1/64 pixel) at which `text` is exactly `width` pixels wide: the
    // smallest size that reaches the width, found by bisection, then checked.
    long size_x_for_width(const std::string& text, int width, long size_y) const {
        long low = size_y / 4;
        long high = size_y * 3;
        while (low < high) {
            const long middle = (low + high) / 2;
            if (render(text, middle, size_y).width() >= width)
                high = middle;
            else
                low = middle + 1;
        }
        for (long size_x = low; size_x < low + 64; ++size_x)
            if (render(text, size_x, size_y).width() == width) return size_x;
        throw std::runtime_error("no size gives " + text + " its width");
    }
};

using Image = std::array<std::uint8_t, WIDTH * HEIGHT>;

// The three parts of a line at their sizes, sharing one baseline.
struct LineInk {
    Ink role, colon, name;
    int top() const { return std::min({role.top, colon.top, name.top}); }
    int bottom() const { return std::max({role.bottom, colon.bottom, name.bottom}); }
};

LineInk render_line(const Font& font, const LineLayout& line, long size_y) {
    LineInk ink;
    const long role_x =
        line.role_left >= 0 ? font.size_x_for_width(line.role, line.role_right - line.role_left + 1, size_y) : size_y;
    ink.role = font.render(line.role, role_x, size_y);
    ink.colon = font.render(":", font.size_x_for_width(":", COLON_RIGHT - COLON_LEFT + 1, size_y), size_y);
    long name_x = size_y;
    ink.name = font.render(line.name, name_x, size_y);
    while (line.name_left + ink.name.width() - 1 > NAME_RIGHT_LIMIT)
        ink.name = font.render(line.name, --name_x, size_y);
    return ink;
}

// Finds the vertical size at which the line's letters fill exactly its rows.
LineInk fit_line(const Font& font, const LineLayout& line) {
    const int rows = line.bottom - line.top + 1;
    for (long size_y = rows * 64; size_y < rows * 64 * 2; size_y += 4) {
        const Ink probe = font.render(std::string(line.role) + line.name, size_y, size_y);
        if (probe.height() < rows) continue;
        for (long s = size_y - 4; s <= size_y + 4; ++s) {
            LineInk ink = render_line(font, line, s);
            if (ink.bottom() - ink.top() + 1 == rows) return ink;
        }
        break;
    }
    throw std::runtime_error(std::string("no size fits the line of ") + line.role);
}

void stamp(Image& image, const Ink& ink, int left, int top_shift) {
    for (int y = ink.top; y <= ink.bottom; ++y)
        for (int x = ink.left; x <= ink.right; ++x)
            if (ink.set(x, y)) {
                const int ix = left + x - ink.left;
                const int iy = y + top_shift;
                if (ix < 0 || ix >= WIDTH || iy < 0 || iy >= HEIGHT) throw std::runtime_error("ink off the image");
                image[static_cast<std::size_t>(iy * WIDTH + ix)] = LETTER;
            }
}

Image draw_mask(const Font& font) {
    Image image{};
    for (std::size_t k = 0; k < LINES.size(); ++k) {
        const LineLayout& line = LINES[k];
        const int band = CREDITS_BAND_FIRST_ROWS[k];
        if (line.top < band || line.bottom >= band + CREDITS_SHOWN_ROWS)
            throw std::runtime_error(std::string("the line of ") + line.role + " lies outside the rows shown of it");
        const LineInk ink = fit_line(font, line);
        const int shift = line.top - ink.top();
        const int role_left = line.role_left >= 0 ? line.role_left : line.role_right - ink.role.width() + 1;
        stamp(image, ink.role, role_left, shift);
        stamp(image, ink.colon, COLON_LEFT, shift);
        stamp(image, ink.name, line.name_left, shift);
    }
    return image;
}

// Runs of up to 63 equal bytes within a row; a single byte of 192 or less is stored bare. The
// stream ends with the item that carries the decoder to its limit.
std::vector<std::uint8_t> encode(const Image& image) {
    std::vector<std::uint8_t> stream;
    int written = 0;
    for (int y = 0; y < HEIGHT && written < DECODE_LIMIT; ++y) {
        int x = 0;
        while (x < WIDTH && written < DECODE_LIMIT) {
            const std::uint8_t value = image[static_cast<std::size_t>(y * WIDTH + x)];
            int length = 1;
            while (x + length < WIDTH && length < 63 &&
                   image[static_cast<std::size_t>(y * WIDTH + x + length)] == value)
                ++length;
            if (length == 1 && value <= 192) {
                stream.push_back(value);
            } else {
                stream.push_back(static_cast<std::uint8_t>(192 + length));
                stream.push_back(value);
            }
            x += length;
            written += length;
        }
    }
    return stream;
}

void write_source(const std::vector<std::uint8_t>& stream, const char* font_file, const char* output) {
    std::ofstream out(output);
    const std::string font_path(font_file);
    out << "// Generated by tools/credits_mask from " << font_path.substr(font_path.find_last_of('/') + 1)
        << ": the credits mask as a run-length stream.\n"
           "#include \"demo/data/credits_mask.h\"\n\n"
           "#include <array>\n\n"
           "namespace {\n\n"
           "constexpr std::array<std::uint8_t, "
        << stream.size() << "> STREAM = {\n";
    for (std::size_t i = 0; i < stream.size(); ++i) {
        out << (i % 16 == 0 ? "    " : " ") << static_cast<int>(stream[i]) << ',';
        if (i % 16 == 15 || i + 1 == stream.size()) out << '\n';
    }
    out << "};\n\n}  // namespace\n\nconst std::span<const std::uint8_t> CREDITS_RLE = STREAM;\n";
    if (!out) throw std::runtime_error(std::string("cannot write ") + output);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: credits_mask FONT_FILE OUTPUT.cpp\n");
        return 2;
    }
    try {
        const Font font(argv[1]);
        write_source(encode(draw_mask(font)), argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "credits_mask: %s\n", error.what());
        return 1;
    }
    return 0;
}
