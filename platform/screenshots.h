// The screenshots the machine writes of the frames it shows: scheduled shots of the frame just
// scanned, and the window's own screenshots of what it shows.
#pragma once

#include "platform/display.h"
#include "platform/vga.h"

#include <cstdint>
#include <span>
#include <string>

namespace pc {

// `file` when nothing has that name yet, else the first free FILE-1, FILE-2, ... before the
// extension.
std::string unused_file_name(const std::string& file);

// Why a shot cannot go to `file`, or empty when it can: the name must be a file name (not a
// folder, a device or a FIFO) in a folder that exists and may be written. An existing file is no
// obstacle: it is kept and the shot takes the next free name.
std::string shot_file_problem(const std::string& file);

// Writes a shown frame (`pixels` at its native `size`) as a PNG: native, or at 4:3 as
// `scale` times 320 x 240 when scale is above 1; never over an earlier file. Says on stderr
// where the shot went (and why, when its name had to change), or why it could not be written:
// false then.
bool write_frame_shot(std::span<const std::uint32_t> pixels, DisplaySize size, int scale, const std::string& file);

// The frame just scanned, as the display shows it, written as write_frame_shot does.
bool write_state_shot(const VgaState& state, int scale, const std::string& file);

}  // namespace pc
