// Build-time tool: the program's icon, ray-traced from the title's scene at each icon size.
//   icon_generator FOLDER
// Writes FOLDER/glasswander-48.png, -128.png and -256.png: the square of the title's frame around
// its large glass sphere (a square as the display shows it: at 4:3 a title pixel is 1.2 times as
// tall as it is wide), rendered at the icon's own size, with rounded corners.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "title_scene.h"

namespace {

// The square around the large glass sphere, in columns and rows of the 320 x 200 title.
constexpr double TITLE_WIDTH = 320, TITLE_HEIGHT = 200, PIXEL_HEIGHT = 1.2;
constexpr double CENTRE_X = 141, CENTRE_Y = 96, SIDE_COLUMNS = 100;
constexpr double SIDE_ROWS = SIDE_COLUMNS / PIXEL_HEIGHT;
constexpr FramePart ICON_PART{(CENTRE_X - SIDE_COLUMNS / 2) / TITLE_WIDTH, (CENTRE_Y - SIDE_ROWS / 2) / TITLE_HEIGHT,
                              SIDE_COLUMNS / TITLE_WIDTH, SIDE_ROWS / TITLE_HEIGHT};
constexpr int SAMPLES = 4;              // rays per pixel along each axis, as for the title
constexpr double CORNER_RADIUS = 0.14;  // of the icon's side
constexpr int SIZES[] = {48, 128, 256};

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

png_byte component(double value) { return static_cast<png_byte>(std::lround(255 * std::clamp(value, 0.0, 1.0))); }

bool write_icon(const Scene& scene, int size, const std::string& path) {
    const ColourImage picture = render(scene, ICON_PART, size, size, SAMPLES);
    std::vector<png_byte> rgba(static_cast<std::size_t>(size * size * 4));
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const Vec3& c = picture.at(i, j);
            png_byte* out = &rgba[static_cast<std::size_t>((j * size + i) * 4)];
            out[0] = component(c.x);
            out[1] = component(c.y);
            out[2] = component(c.z);
            out[3] = component(coverage(size, i, j));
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const Scene scene = title_scene();
    for (int size : SIZES) {
        const std::string path = std::string(argv[1]) + "/glasswander-" + std::to_string(size) + ".png";
        if (!write_icon(scene, size, path)) {
            std::fprintf(stderr, "icon_generator: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
