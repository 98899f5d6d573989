// libpng output of 320 x 200 RGB pictures.
#include "png_writer.h"

#include "platform/dac_colour.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Expands palette pictures and grey masks to packed 8-bit RGB and encodes them with libpng. Both
// public functions fill a full-size buffer and hand it to one shared encoder, which throws
// std::runtime_error when the file cannot be opened or the encoding fails.
void write_rgb(const std::string& path, const std::vector<png_byte>& rgb) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so the cleanup for a failure in the
    // calls below happens here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("PNG encoding failed for " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // A row is 320 pixels of 3 bytes, 960 in all.
    for (int y = 0; y < 200; ++y) png_write_row(png, rgb.data() + y * 960);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

}  // namespace

void write_picture_png(const std::string& path, const archive::Picture& picture) {
    std::vector<png_byte> rgb(archive::IMAGE_SIZE * 3);
    for (std::size_t i = 0; i < archive::IMAGE_SIZE; ++i)
        for (std::size_t k = 0; k < 3; ++k) {
            // Index 5 takes its blue from palette byte 17.
            rgb[i * 3 + k] = pc::widen_dac_component(picture.palette[picture.image[i] * 3u + k]);
        }
    write_rgb(path, rgb);
}

void write_grey_png(const std::string& path, const archive::Image& image) {
    std::vector<png_byte> rgb(archive::IMAGE_SIZE * 3);
    for (std::size_t i = 0; i < archive::IMAGE_SIZE; ++i) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = image[i];
    write_rgb(path, rgb);
}
