// The sound output of a machine without sound on the page: no WebAudio, but the music taken from
// the source at the pace of the clock, so that the position heard advances in real time as if it
// played.
#pragma once

#include "platform/audio.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace pc {

class SilentClock {
public:
    using Clock = std::chrono::steady_clock;

    void open(const AudioFormat& format, AudioSource source);
    void close();

    // Takes from the source the frames due by `moment` (the page has one thread: the backend
    // calls this at each refresh, never while the player is inside a call).
    void take_until(Clock::time_point moment);
    // Stands still for `held`: the frames due from now on come that much later.
    void hold(Clock::duration held) { opened_ += held; }
    // The frames heard at `moment`: those due by then, never more than were taken, never fewer
    // than an earlier answer.
    std::uint64_t frames_heard_at(Clock::time_point moment);

private:
    std::uint64_t frames_due(Clock::time_point moment) const;

    AudioSource source_;
    int rate_ = 0;
    std::size_t bytes_per_frame_ = 0;
    std::vector<std::uint8_t> chunk_;
    Clock::time_point opened_{};
    std::uint64_t frames_taken_ = 0;
    std::uint64_t last_answer_ = 0;
};

}  // namespace pc
