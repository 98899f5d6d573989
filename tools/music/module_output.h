// Writes a composed song as a ProTracker module file (31 samples, "M.K.", four channels).
#pragma once

#include <string>

#include "tools/music/score.h"

// Throws std::runtime_error when the file cannot be written.
void write_module(const Song& song, const std::string& path);
