// Writes PNG files of palette pictures and grey-level masks for looking at the artwork.
#pragma once

#include <string>

#include "archive_writer.h"

void write_picture_png(const std::string& path, const archive::Picture& picture);
void write_grey_png(const std::string& path, const archive::Image& image);
