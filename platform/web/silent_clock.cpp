// The silent clock: frames due are the time since opening at the rate; they are taken from the
// source in chunks of at most 1/10 s.
#include "platform/web/silent_clock.h"

#include <algorithm>

namespace pc {

void SilentClock::open(const AudioFormat& format, AudioSource source) {
    source_ = std::move(source);
    rate_ = format.rate;
    bytes_per_frame_ = static_cast<std::size_t>(format.channels * format.bits / 8);
    chunk_.assign(static_cast<std::size_t>(std::max(1, rate_ / 10)) * bytes_per_frame_, 0);
    opened_ = Clock::now();
    frames_taken_ = 0;
    last_answer_ = 0;
}

void SilentClock::close() { source_ = nullptr; }

std::uint64_t SilentClock::frames_due(Clock::time_point moment) const {
    return static_cast<std::uint64_t>(std::max(0.0, std::chrono::duration<double>(moment - opened_).count() * rate_));
}

void SilentClock::take_until(Clock::time_point moment) {
    if (!source_) return;
    const std::uint64_t due = frames_due(moment);
    const std::size_t chunk_frames = chunk_.size() / bytes_per_frame_;
    while (frames_taken_ < due) {
        const std::size_t frames = static_cast<std::size_t>(std::min<std::uint64_t>(chunk_frames, due - frames_taken_));
        source_(chunk_.data(), frames);
        frames_taken_ += frames;
    }
}

std::uint64_t SilentClock::frames_heard_at(Clock::time_point moment) {
    if (source_) last_answer_ = std::max(last_answer_, std::min(frames_taken_, frames_due(moment)));
    return last_answer_;
}

}  // namespace pc
