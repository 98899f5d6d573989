// Reads the records of the picture archive `vorn` into the PictureBuffer.
#pragma once

#include "demo/data/picture_archive_layout.h"

#include <cstdint>

// The archive's file name, looked up as every data file is.
inline constexpr char ARCHIVE_FILE[] = "vorn";

// Reads record k whole into the PictureBuffer: its Palette half, then its image half.
void load_picture(std::uint8_t k);
// Reads the first 64000 bytes of record k into the image half; the Palette half keeps its bytes.
void load_picture_image(std::uint8_t k);
// Both open the file anew; an open, seek or read failure ends the demo. A file that ends inside
// the record fills only the bytes it has, the rest of the buffer keeps what it held.
