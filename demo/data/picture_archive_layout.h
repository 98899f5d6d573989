// The layout of the picture archive `vorn`, as tools/archive writes it and the demo reads it: a
// header the demo never reads, five pictures (each a palette, then an image) and the dissolve
// mask (an image alone).
#pragma once

#include "demo/data/artwork.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t ARCHIVE_HEADER_SIZE = 17;
inline constexpr std::size_t ARCHIVE_PALETTE_SIZE = ARTWORK_PALETTE_SIZE;  // 256 entries of R, G, B, each 0..63
inline constexpr std::size_t ARCHIVE_IMAGE_SIZE = 64000;                   // 320 x 200, row after row
inline constexpr std::size_t ARCHIVE_RECORD_SIZE = ARCHIVE_PALETTE_SIZE + ARCHIVE_IMAGE_SIZE;
inline constexpr std::size_t ARCHIVE_PICTURE_COUNT = 5;
inline constexpr std::size_t ARCHIVE_SIZE =
    ARCHIVE_HEADER_SIZE + ARCHIVE_PICTURE_COUNT * ARCHIVE_RECORD_SIZE + ARCHIVE_IMAGE_SIZE;

// What each record holds. The mask follows the pictures and has no palette.
enum ArchiveRecord : std::uint8_t {
    RECORD_TITLE = 0,
    RECORD_LAKESIDE = 1,
    RECORD_TOWERS = 2,
    RECORD_CHART = 3,       // the sea chart the lens travels over
    RECORD_SILHOUETTE = 4,  // the window frame around the rotozoom, shown as a silhouette
    RECORD_DISSOLVE_MASK = 5,
};

// Byte offset of record k in the archive.
constexpr std::size_t archive_record_offset(std::size_t k) { return ARCHIVE_HEADER_SIZE + k * ARCHIVE_RECORD_SIZE; }
