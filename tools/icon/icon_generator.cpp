// Build-time tool: the program's icon, cut from the title picture in the picture archive.
//   icon_generator ARCHIVE FOLDER
// Writes FOLDER/glasswander-48.png, -128.png and -256.png: a square of the title picture as the
// display shows it (at 4:3 a pixel is 1.2 times as tall as it is wide) around its large glass
// sphere, with rounded corners.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "archive_writer.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;
constexpr double PIXEL_HEIGHT = 1.2;  // 320 x 200 shown at 4:3
// The square around the large glass sphere, in picture columns and rows.
constexpr double CENTRE_X = 141, CENTRE_Y = 96, SIDE_COLUMNS = 100;
constexpr double SIDE_ROWS = SIDE_COLUMNS / PIXEL_HEIGHT;
constexpr double CORNER_RADIUS = 0.14;  // of the icon's side
constexpr int SIZES[] = {48, 128, 256};

using Rgb = std::array<double, 3>;

struct Title {
    std::vector<Rgb> pixels;  // 320 x 200, 8-bit components
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * WIDTH + x)]; }
};

bool read_title(const std::string& archive_path, Title& title) {
    std::ifstream in(archive_path, std::ios::binary);
    std::vector<unsigned char> record(archive::RECORD_SIZE);
    in.seekg(static_cast<std::streamoff>(archive::record_offset(0)));
    if (!in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()))) return false;
    title.pixels.resize(archive::IMAGE_SIZE);
    for (std::size_t i = 0; i < archive::IMAGE_SIZE; ++i)
        for (std::size_t k = 0; k < 3; ++k) {
            const unsigned c = record[record[archive::PALETTE_SIZE + i] * 3u + k] & 63u;
            title.pixels[i][k] = (c << 2) | (c >> 4);
        }
    return true;
}

// The mean colour of the picture over [x0, x1) x [y0, y1), each pixel weighted by how much of
// it the rectangle covers: a smooth downscale and, when enlarging, sharp pixels with soft seams.
Rgb area_mean(const Title& title, double x0, double x1, double y0, double y1) {
    Rgb sum{};
    double weight = 0;
    for (int y = static_cast<int>(std::floor(y0)); y < y1; ++y)
        for (int x = static_cast<int>(std::floor(x0)); x < x1; ++x) {
            const double w =
                (std::min(x1, x + 1.0) - std::max(x0, double(x))) * (std::min(y1, y + 1.0) - std::max(y0, double(y)));
            const Rgb& c = title.at(std::clamp(x, 0, WIDTH - 1), std::clamp(y, 0, HEIGHT - 1));
            for (std::size_t k = 0; k < 3; ++k) sum[k] += w * c[k];
            weight += w;
        }
    for (double& c : sum) c /= weight;
    return sum;
}

// How much of icon pixel (i, j) lies inside the rounded square, from 4 x 4 samples.
double coverage(int size, int i, int j) {
    const double radius = CORNER_RADIUS * size;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double x = i + (sx + 0.5) / 4, y = j + (sy + 0.5) / 4;
            const double dx = std::max({radius - x, x - (size - radius), 0.0});
            const double dy = std::max({radius - y, y - (size - radius), 0.0});
            inside += dx * dx + dy * dy <= radius * radius;
        }
    return inside / 16.0;
}

bool write_icon(const Title& title, int size, const std::string& path) {
    std::vector<png_byte> rgba(static_cast<std::size_t>(size * size * 4));
    const double left = CENTRE_X - SIDE_COLUMNS / 2, top = CENTRE_Y - SIDE_ROWS / 2;
    const double column_step = SIDE_COLUMNS / size, row_step = SIDE_ROWS / size;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const Rgb c = area_mean(title, left + i * column_step, left + (i + 1) * column_step, top + j * row_step,
                                    top + (j + 1) * row_step);
            png_byte* out = &rgba[static_cast<std::size_t>((j * size + i) * 4)];
            for (std::size_t k = 0; k < 3; ++k) out[k] = static_cast<png_byte>(std::lround(c[k]));
            out[3] = static_cast<png_byte>(std::lround(255 * coverage(size, i, j)));
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ARCHIVE FOLDER\n", argv[0]);
        return 2;
    }
    Title title;
    if (!read_title(argv[1], title)) {
        std::fprintf(stderr, "icon_generator: cannot read the title picture from %s\n", argv[1]);
        return 1;
    }
    for (int size : SIZES) {
        const std::string path = std::string(argv[2]) + "/glasswander-" + std::to_string(size) + ".png";
        if (!write_icon(title, size, path)) {
            std::fprintf(stderr, "icon_generator: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
