// Screenshots of shown frames: free file names, native or 4:3 PNGs.
#include "platform/screenshots.h"

#include "platform/nearest_scaling.h"
#include "platform/png_file.h"
#include "platform/stderr_message.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace pc {

namespace {

// Whether anything has this name, a link that leads nowhere included.
bool name_taken(const std::filesystem::path& path) {
    // The overload with an error code reports through the returned type instead of throwing.
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string unused_file_name(const std::string& file) {
    if (!name_taken(file)) return file;
    const std::filesystem::path path(file);
    // Each candidate is built from the original path, so numbers do not pile up: "shot.png" leads
    // to "shot-1.png", then "shot-2.png".
    for (int number = 1;; ++number) {
        std::filesystem::path candidate = path;
        candidate.replace_filename(path.stem().string() + "-" + std::to_string(number) + path.extension().string());
        if (!name_taken(candidate)) return candidate.string();
    }
}

std::string shot_file_problem(const std::string& file) {
    const std::filesystem::path path(file);
    // A path ending in a slash, such as "shots/", has no file name.
    if (file.empty() || !path.has_filename()) return "that is no file name";
    std::error_code error;
    // Links are followed here, unlike in name_taken, so a link to a folder counts as a folder. A
    // missing file passes both tests below.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::directory) return "that is a folder";
    if (std::filesystem::exists(status) && status.type() != std::filesystem::file_type::regular)
        return "that is not a regular file";
    // A bare name has no parent path and is meant for the current folder.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, error)) return "the folder " + folder.string() + " does not exist";
    // Creating an entry in a folder takes search permission as well as write permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0) return "the folder " + folder.string() + " may not be written";
    return {};
}

bool write_frame_shot(std::span<const std::uint32_t> pixels, DisplaySize size, int scale, const std::string& file) {
    const std::string name = unused_file_name(file);
    std::string failure;
    // The native size does not matter to the result's: a scale of 3 gives 960 x 720 for every
    // mode. A scale of 1 or less keeps the native pixels.
    if (scale > 1) {
        const int width = 320 * scale, height = 240 * scale;
        std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width * height));
        scale_nearest(pixels, size.width, size.height, scaled, width, height);
        failure = write_png(name, width, height, scaled);
    } else {
        failure = write_png(name, size.width, size.height, pixels);
    }
    // write_png's empty text means success; otherwise it holds the reason, which goes into the
    // message.
    if (!failure.empty())
        print_message("cannot write the screenshot " + name + ": " + failure);
    else if (name != file)
        print_message("screenshot written to " + name + " (" + file + " already exists)");
    else
        print_message("screenshot written to " + name);
    return failure.empty();
}

bool write_state_shot(const VgaState& state, int scale, const std::string& file) {
    const DisplaySize size = display_size(state);
    // One 32-bit pixel for each position of the display size, the same size that write_frame_shot
    // is then given to read the buffer by.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width * size.height));
    render_display(state, pixels);
    return write_frame_shot(pixels, size, scale, file);
}

}  // namespace pc
