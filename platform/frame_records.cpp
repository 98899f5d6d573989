// Scheduled screenshots and trace lines, written the same way by both backends.
#include "platform/frame_records.h"

#include "platform/machine_internal.h"
#include "platform/png_file.h"
#include "platform/scaled_picture.h"

#include <cinttypes>
#include <filesystem>
#include <vector>

namespace pc {

std::string unused_file_name(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return file;
    const std::filesystem::path path(file);
    for (int number = 1;; ++number) {
        std::filesystem::path candidate = path;
        candidate.replace_filename(path.stem().string() + "-" + std::to_string(number) + path.extension().string());
        if (!std::filesystem::exists(candidate, error)) return candidate.string();
    }
}

void write_frame_shot(std::span<const std::uint32_t> pixels, DisplaySize size, int scale, const std::string& file) {
    const std::string name = unused_file_name(file);
    bool written;
    if (scale > 1) {
        const int width = 320 * scale, height = 240 * scale;
        std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width * height));
        scale_nearest(pixels, size.width, size.height, scaled, width, height);
        written = write_png(name, width, height, scaled);
    } else {
        written = write_png(name, size.width, size.height, pixels);
    }
    if (!written) std::fprintf(stderr, "cannot write the screenshot %s\n", name.c_str());
}

void write_trace_line(std::FILE* trace, const VgaState& state) {
    const TraceLabel label = current_trace_label();
    std::fprintf(trace, "%" PRIu32 " %u %u %08" PRIx32 " %08" PRIx32 " %.*s\n", state.frames_shown, label.order,
                 label.row, display_memory_crc(state), dac_crc(state), static_cast<int>(label.step.size()),
                 label.step.data());
}

}  // namespace pc
