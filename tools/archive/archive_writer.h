// Writes the picture archive: a short header, five palette + image records, then the mask image.
#pragma once

#include "demo/data/picture_archive_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace archive {

// The layout the demo reads, under the names the generators use.
inline constexpr std::size_t HEADER_SIZE = ARCHIVE_HEADER_SIZE;
inline constexpr std::size_t PALETTE_SIZE = ARCHIVE_PALETTE_SIZE;
inline constexpr std::size_t IMAGE_SIZE = ARCHIVE_IMAGE_SIZE;
inline constexpr std::size_t RECORD_SIZE = ARCHIVE_RECORD_SIZE;
inline constexpr std::size_t PICTURE_COUNT = ARCHIVE_PICTURE_COUNT;
using ::ARCHIVE_SIZE;

// The header is never read by the program; it carries a signature for people looking at the file.
inline constexpr std::array<char, HEADER_SIZE> HEADER_SIGNATURE{'V', 'e', 'l', 't', 'r', 'i', 'x', ' ',   'p',
                                                                'i', 'c', 't', 'u', 'r', 'e', 's', '\x1a'};

using Palette = std::array<std::uint8_t, PALETTE_SIZE>;  // 256 x R, G, B, each 0..63
using Image = std::array<std::uint8_t, IMAGE_SIZE>;      // 320 x 200, row-major

struct Picture {
    Palette palette{};
    Image image{};
};

using Pictures = std::array<Picture, PICTURE_COUNT>;

// Byte offset of record k (0..5) in the archive.
constexpr std::size_t record_offset(std::size_t k) { return archive_record_offset(k); }

// The whole archive as bytes. Throws std::invalid_argument when a palette component is above 63.
std::vector<std::uint8_t> archive_bytes(const Pictures& pictures, const Image& mask);

// Writes the archive to path. Throws std::runtime_error when the file cannot be written.
void write_archive(const std::string& path, const Pictures& pictures, const Image& mask);

}  // namespace archive
