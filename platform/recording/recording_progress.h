// The progress line of a recording: the share of the run done, about how long is left, and the
// speed against real time (70 frames a second).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace pc {

// How many frames of the run pass between two redraws of the line.
inline constexpr std::uint32_t PROGRESS_EVERY = 35;

// Shows the line for `file` after `frames` frames of the run, rendered since `started`;
// `expected_frames` is about how long the run is (0: unknown, the line says what is done).
void show_recording_progress(const std::string& file, std::uint32_t frames, std::uint32_t expected_frames,
                             std::chrono::steady_clock::time_point started);

}  // namespace pc
