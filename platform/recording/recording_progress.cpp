// The progress line of a recording, drawn on the status line.
#include "platform/recording/recording_progress.h"

#include "platform/status_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pc {
namespace {

constexpr double RUN_FRAMES_PER_SECOND = 70;

}  // namespace

void show_recording_progress(const std::string& file, std::uint32_t frames, std::uint32_t expected_frames,
                             std::chrono::steady_clock::time_point started) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double speed = seconds > 0 ? frames / seconds / RUN_FRAMES_PER_SECOND : 0.0;
    char line[160];
    if (expected_frames == 0) {
        std::snprintf(line, sizeof line, "recording %s: %.0f s of the run, %.1fx real time", file.c_str(),
                      frames / RUN_FRAMES_PER_SECOND, speed);
    } else {
        // The run's length is an estimate: the share stops short of 100% and the time left at 0
        // until the run really ends.
        const double share = std::min(99.0, 100.0 * frames / expected_frames);
        const double left =
            frames < expected_frames && speed > 0 ? (expected_frames - frames) / RUN_FRAMES_PER_SECOND / speed : 0.0;
        std::snprintf(line, sizeof line, "recording %s: %2.0f%% done, about %.0f s left, %.1fx real time", file.c_str(),
                      std::floor(share), std::ceil(left), speed);
    }
    show_status_line(line);
}

}  // namespace pc
