// The icons are drawn from the title's scene at their own size: each shows the title picture's
// square around the large glass sphere, cell by cell, with detail finer than the title's pixels.
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "archive_writer.h"

namespace {

constexpr int TITLE_WIDTH = 320, TITLE_HEIGHT = 200;
// The icon's square in the title picture: 100 columns and, at 1.2 rows per column, 83 1/3 rows.
constexpr double LEFT = 91, TOP = 96 - 100 / 2.4, COLUMNS = 100, ROWS = 100 / 1.2;
constexpr int CELLS = 8;  // compared on an 8 x 8 grid of cells

using Rgb = std::array<double, 3>;

std::vector<Rgb> read_title() {
    std::ifstream in(ARCHIVE_PATH, std::ios::binary);
    std::vector<unsigned char> record(archive::RECORD_SIZE);
    in.seekg(static_cast<std::streamoff>(archive::record_offset(0)));
    in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
    std::vector<Rgb> pixels(archive::IMAGE_SIZE);
    if (!in) return {};
    for (std::size_t i = 0; i < archive::IMAGE_SIZE; ++i)
        for (std::size_t k = 0; k < 3; ++k) {
            const unsigned c = record[record[archive::PALETTE_SIZE + i] * 3u + k] & 63u;
            pixels[i][k] = (c << 2) | (c >> 4);
        }
    return pixels;
}

// The title's mean colour over [x0, x1) x [y0, y1), each pixel weighted by the part covered.
Rgb title_mean(const std::vector<Rgb>& title, double x0, double x1, double y0, double y1) {
    Rgb sum{};
    double weight = 0;
    for (int y = static_cast<int>(std::floor(y0)); y < y1; ++y)
        for (int x = static_cast<int>(std::floor(x0)); x < x1; ++x) {
            const double w =
                (std::min(x1, x + 1.0) - std::max(x0, double(x))) * (std::min(y1, y + 1.0) - std::max(y0, double(y)));
            const Rgb& c = title[static_cast<std::size_t>(std::clamp(y, 0, TITLE_HEIGHT - 1) * TITLE_WIDTH +
                                                          std::clamp(x, 0, TITLE_WIDTH - 1))];
            for (std::size_t k = 0; k < 3; ++k) sum[k] += w * c[k];
            weight += w;
        }
    for (double& c : sum) c /= weight;
    return sum;
}

struct Icon {
    int size = 0;
    std::vector<png_byte> rgba;
    const png_byte* at(int x, int y) const { return &rgba[static_cast<std::size_t>((y * size + x) * 4)]; }
};

Icon read_icon(int size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = std::string(ICON_DIR) + "/glasswander-" + std::to_string(size) + ".png";
    Icon icon;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return icon;
    image.format = PNG_FORMAT_RGBA;
    icon.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, icon.rgba.data(), 0, nullptr)) return {};
    icon.size = static_cast<int>(image.width);
    return icon;
}

class IconFraming : public ::testing::TestWithParam<int> {};

// Cell by cell, away from the rounded corners, the icon's mean colour is the title's over the
// same part of the square (the title has 256 colours of 6 bits, so the two differ a little).
TEST_P(IconFraming, EachCellShowsTheSamePartOfTheTitle) {
    const int size = GetParam();
    const std::vector<Rgb> title = read_title();
    ASSERT_EQ(title.size(), archive::IMAGE_SIZE) << ARCHIVE_PATH;
    const Icon icon = read_icon(size);
    ASSERT_EQ(icon.size, size);
    const double cell = double(size) / CELLS;
    double worst = 0, total = 0;
    int cells = 0;
    for (int cy = 0; cy < CELLS; ++cy)
        for (int cx = 0; cx < CELLS; ++cx) {
            const int x0 = static_cast<int>(std::lround(cx * cell)),
                      x1 = static_cast<int>(std::lround((cx + 1) * cell));
            const int y0 = static_cast<int>(std::lround(cy * cell)),
                      y1 = static_cast<int>(std::lround((cy + 1) * cell));
            Rgb mean{};
            bool opaque = true;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    opaque = opaque && icon.at(x, y)[3] == 255;
                    for (std::size_t k = 0; k < 3; ++k) mean[k] += icon.at(x, y)[k];
                }
            if (!opaque) continue;
            const double area = double(x1 - x0) * (y1 - y0);
            const Rgb expected = title_mean(title, LEFT + COLUMNS * x0 / size, LEFT + COLUMNS * x1 / size,
                                            TOP + ROWS * y0 / size, TOP + ROWS * y1 / size);
            for (std::size_t k = 0; k < 3; ++k) {
                const double difference = std::abs(mean[k] / area - expected[k]);
                worst = std::max(worst, difference);
                total += difference;
            }
            ++cells;
        }
    ASSERT_GE(cells, CELLS * CELLS - 12);
    EXPECT_LT(worst, 16.0);
    EXPECT_LT(total / (cells * 3), 4.0);
}

// Drawn at its size, an icon has detail of its own in most pixels: fewer than 2 in 5 pixels
// repeat their right neighbour (measured: 27 % at 256, 14 % at 128). Enlarged from the title's
// pixels (1.28 and 2.56 icon pixels to a title column), 48 % and 70 % did.
TEST_P(IconFraming, NeighbouringPixelsSeldomRepeat) {
    const int size = GetParam();
    const Icon icon = read_icon(size);
    ASSERT_EQ(icon.size, size);
    int repeats = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x + 1 < size; ++x) repeats += std::equal(icon.at(x, y), icon.at(x, y) + 3, icon.at(x + 1, y));
    EXPECT_LT(repeats, size * (size - 1) * 2 / 5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconFraming, ::testing::Values(48, 128, 256));

}  // namespace
