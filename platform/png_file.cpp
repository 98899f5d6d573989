// PNG writing with libpng.
#include "platform/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace pc {

namespace {

bool write_rows(std::FILE* out, int width, int height, std::span<const std::uint32_t> pixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(3 * width));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * width + x)];
            row[3 * x] = static_cast<png_byte>(pixel >> 16);
            row[3 * x + 1] = static_cast<png_byte>(pixel >> 8);
            row[3 * x + 2] = static_cast<png_byte>(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(out) == 0;
}

}  // namespace

bool write_png(const std::string& file, int width, int height, std::span<const std::uint32_t> pixels) {
    std::FILE* out = std::fopen(file.c_str(), "wbx");  // x: never over a file that appeared meanwhile
    if (!out) return false;
    const bool written = write_rows(out, width, height, pixels);
    if (std::fclose(out) == 0 && written) return true;
    std::remove(file.c_str());  // no half-written picture is left behind
    return false;
}

}  // namespace pc
