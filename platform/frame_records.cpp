// Screenshots of shown frames: free file names, native or 4:3 PNGs.
#include "platform/frame_records.h"

#include "platform/png_file.h"
#include "platform/scaled_picture.h"

#include <filesystem>
#include <vector>

namespace pc {

// Gives a screenshot a name no file has yet and writes it as a PNG, at native size or stretched to
// 4:3. A shot of the VGA state is rendered into a temporary buffer first and then takes the same
// path as pixels that already exist. A failed write is reported on stderr and nothing is thrown,
// so the run goes on.
std::string unused_file_name(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return file;
    const std::filesystem::path path(file);
    for (int number = 1;; ++number) {
        // Starts again from the original path, so numbers do not pile up: shot.png, shot-1.png,
        // then shot-2.png.
        std::filesystem::path candidate = path;
        candidate.replace_filename(path.stem().string() + "-" + std::to_string(number) + path.extension().string());
        if (!std::filesystem::exists(candidate, error)) return candidate.string();
    }
}

void write_frame_shot(std::span<const std::uint32_t> pixels, DisplaySize size, int scale, const std::string& file) {
    const std::string name = unused_file_name(file);
    bool written;
    if (scale > 1) {
        // A scale of 3 gives 960 x 720, whatever the native size.
        const int width = 320 * scale, height = 240 * scale;
        std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width * height));
        scale_nearest(pixels, size.width, size.height, scaled, width, height);
        written = write_png(name, width, height, scaled);
    } else {
        written = write_png(name, size.width, size.height, pixels);
    }
    if (!written) std::fprintf(stderr, "cannot write the screenshot %s\n", name.c_str());
}

void write_state_shot(const VgaState& state, int scale, const std::string& file) {
    const DisplaySize size = display_size(state);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width * size.height));
    render_display(state, pixels);
    write_frame_shot(pixels, size, scale, file);
}

}  // namespace pc
