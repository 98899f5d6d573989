// PNG writing with libpng, its errors turned into the system's reason.
#include "platform/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pc {

namespace {

// Where libpng's callbacks leave the reason of a failure.
struct Writing {
    // Opened and closed by write_png; the callbacks only borrow it.
    std::FILE* out;
    std::string reason;
};

void write_bytes(png_structp png, png_bytep bytes, png_size_t size) {
    auto* writing = static_cast<Writing*>(png_get_io_ptr(png));
    // A short count is a failure. errno is saved before png_error runs, and on_error keeps a
    // reason already set, so the system's words win over "write".
    if (std::fwrite(bytes, 1, size, writing->out) != size) {
        writing->reason = std::strerror(errno);
        png_error(png, "write");
    }
}

void flush_bytes(png_structp png) {
    auto* writing = static_cast<Writing*>(png_get_io_ptr(png));
    if (std::fflush(writing->out) != 0) {
        writing->reason = std::strerror(errno);
        png_error(png, "flush");
    }
}

// libpng's own messages would go to stderr without the program's name: the reason is kept.
void on_error(png_structp png, png_const_charp message) {
    auto* writing = static_cast<Writing*>(png_get_io_ptr(png));
    // The pointer stays null until png_set_write_fn has run, so an earlier error has nowhere to
    // leave its message.
    if (writing && writing->reason.empty()) writing->reason = message;
    // libpng requires that an error handler never returns; this lands at the setjmp in write_rows.
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void write_rows(Writing& writing, int width, int height, std::span<const std::uint32_t> pixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        writing.reason = "out of memory";
        return;
    }
    // Allocated before setjmp, so a jump back never skips its construction and the early return
    // still frees it.
    std::vector<png_byte> row(static_cast<std::size_t>(3 * width));
    // Zero on the first pass; nonzero when on_error jumps here, with the reason already stored in
    // `writing`.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return;
    }
    png_set_write_fn(png, &writing, write_bytes, flush_bytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows lie top to bottom without padding. The casts keep the low 8 bits: 0x00123456
            // gives the bytes 0x12, 0x34, 0x56.
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * width + x)];
            row[3 * x] = static_cast<png_byte>(pixel >> 16);
            row[3 * x + 1] = static_cast<png_byte>(pixel >> 8);
            row[3 * x + 2] = static_cast<png_byte>(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Bytes may still wait in the stdio buffer, so a full disk can first show here.
    if (std::fflush(writing.out) != 0) writing.reason = std::strerror(errno);
}

}  // namespace

std::string write_png(const std::string& file, int width, int height, std::span<const std::uint32_t> pixels) {
    Writing writing{std::fopen(file.c_str(), "wbx"), {}};  // x: never over a file that appeared meanwhile
    // An existing file fails here, before the remove below could delete it.
    if (!writing.out) return std::strerror(errno);
    write_rows(writing, width, height, pixels);
    // fclose comes first in the condition, so the file is closed even after a failure, and the
    // earlier reason is kept.
    if (std::fclose(writing.out) != 0 && writing.reason.empty()) writing.reason = std::strerror(errno);
    if (writing.reason.empty()) return {};
    std::remove(file.c_str());  // no half-written picture is left behind
    return writing.reason;
}

}  // namespace pc
