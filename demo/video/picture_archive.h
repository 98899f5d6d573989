// Reads the records of the picture archive `vorn` into the PictureBuffer.
#pragma once

#include <cstdint>

// `vorn`: a header that is never read, five pictures (Palette, then image) and a mask image.
inline constexpr std::uint32_t ARCHIVE_HEADER_SIZE = 17;
inline constexpr std::uint32_t PICTURE_RECORD_SIZE = 64768;

// Reads record k whole into the PictureBuffer: its Palette half, then its image half.
void load_picture(std::uint8_t k);
// Reads the first 64000 bytes of record k into the image half; the Palette half keeps its bytes.
void load_picture_image(std::uint8_t k);
// Both open the file anew; an open, seek or read failure ends the demo. A file that ends inside
// the record fills only the bytes it has, the rest of the buffer keeps what it held.
