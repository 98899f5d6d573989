// Test helper: reads back the PNG shots that the headless bench writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The picture in `file`; empty (width 0) when it cannot be read.
PngPicture read_png(const std::string& file);
