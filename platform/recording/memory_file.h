// Unnamed files in memory for what a recording holds until its file is written: ffmpeg opens them
// by their /proc names, and they go when the last holder closes them.
#pragma once

#include <cstdint>

namespace pc {

// A new empty memory file (close-on-exec); throws std::runtime_error when none can be made.
int memory_file(const char* name);
// The size of an open file; 0 when it cannot be told.
std::uint64_t file_size(int fd);
// Closes `fd` when it is open and marks it closed (-1).
void close_file(int& fd);

}  // namespace pc
