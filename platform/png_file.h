// PNG files of what the display shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pc {

// Writes a width x height picture of 0x00RRGGBB pixels as an 8-bit RGB PNG into a new file
// (never over an existing one). Returns why it failed (the system's reason), empty when the file
// is written; after a failure no file is left.
std::string write_png(const std::string& file, int width, int height, std::span<const std::uint32_t> pixels);

}  // namespace pc
