// What both backends write of the frames they show: scheduled screenshots and trace lines.
#pragma once

#include "platform/display.h"
#include "platform/vga.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace pc {

// `file` when no such file exists yet, else the first free FILE-1, FILE-2, ... before the extension.
std::string unused_file_name(const std::string& file);

// Writes a shown frame (`pixels` at its native `size`) as a PNG: native, or at 4:3 as
// `scale` times 320 x 240 when scale is above 1; never over an earlier file.
void write_frame_shot(std::span<const std::uint32_t> pixels, DisplaySize size, int scale, const std::string& file);

// One trace line of the refresh just shown: frame, order, row, memory CRC, DAC CRC, step.
void write_trace_line(std::FILE* trace, const VgaState& state);

}  // namespace pc
