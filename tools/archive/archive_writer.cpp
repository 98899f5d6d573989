// Lays out and writes the picture archive.
#include "archive_writer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace archive {

// Builds the whole archive in memory, then writes it in one go. The order of the appends is the
// file layout and must agree with record_offset: the mask comes last, without a palette, at 17 + 5
// * 64768 = 323857.
std::vector<std::uint8_t> archive_bytes(const Pictures& pictures, const Image& mask) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(ARCHIVE_SIZE);
    bytes.insert(bytes.end(), HEADER_SIGNATURE.begin(), HEADER_SIGNATURE.end());
    for (std::size_t k = 0; k < PICTURE_COUNT; ++k) {
        const Picture& picture = pictures[k];
        if (std::any_of(picture.palette.begin(), picture.palette.end(), [](std::uint8_t c) { return c > 63; }))
            throw std::invalid_argument("palette of picture " + std::to_string(k) + " has a component above 63");
        bytes.insert(bytes.end(), picture.palette.begin(), picture.palette.end());
        bytes.insert(bytes.end(), picture.image.begin(), picture.image.end());
    }
    bytes.insert(bytes.end(), mask.begin(), mask.end());
    return bytes;
}

void write_archive(const std::string& path, const Pictures& pictures, const Image& mask) {
    // Built before the file is opened, so a rejected palette throws without truncating an existing
    // archive.
    const std::vector<std::uint8_t> bytes = archive_bytes(pictures, mask);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the one check below covers opening, writing and flushing.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace archive
