// Writes the picture archive: a short header, five palette + image records, then the mask image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace archive {

inline constexpr std::size_t HEADER_SIZE = 17;
inline constexpr std::size_t PALETTE_SIZE = 768;
inline constexpr std::size_t IMAGE_SIZE = 64000;
inline constexpr std::size_t RECORD_SIZE = PALETTE_SIZE + IMAGE_SIZE;
inline constexpr std::size_t PICTURE_COUNT = 5;
inline constexpr std::size_t ARCHIVE_SIZE = HEADER_SIZE + PICTURE_COUNT * RECORD_SIZE + IMAGE_SIZE;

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
constexpr std::size_t record_offset(std::size_t k) { return HEADER_SIZE + k * RECORD_SIZE; }

// The whole archive as bytes. Throws std::invalid_argument when a palette component is above 63.
std::vector<std::uint8_t> archive_bytes(const Pictures& pictures, const Image& mask);

// Writes the archive to path. Throws std::runtime_error when the file cannot be written.
void write_archive(const std::string& path, const Pictures& pictures, const Image& mask);

}  // namespace archive
