// Test helper: PNG shots read back through libpng's simplified interface.
#include "tests/intro/png_picture.h"

#include <png.h>

// Reads in libpng's two steps, header first and pixels second, because the buffer size depends on
// the dimensions and on the format chosen in between.
PngPicture read_png(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    PngPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(rgb.size() / 3);
    // Three bytes make one pixel: 0x12, 0x34, 0x56 become 0x123456.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = static_cast<std::uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    return picture;
}
