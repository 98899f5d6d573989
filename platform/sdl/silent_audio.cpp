// The silent sound output: the source is called in chunks of 10 ms, taken a little ahead of their
// time, and the frames heard are the frames due by the clock, never more than were taken.
#include "platform/sdl/silent_audio.h"

#include <algorithm>

namespace pc {
namespace {

// How far ahead the chunks are taken: more than the time until a frame being drawn shows.
constexpr std::chrono::milliseconds TAKEN_AHEAD{50};

}  // namespace

bool SilentAudio::open(const AudioFormat& format, AudioSource source) {
    close();
    source_ = std::move(source);
    rate_ = format.rate;
    chunk_frames_ = static_cast<std::size_t>(std::max(1, format.rate / 100));
    chunk_.assign(chunk_frames_ * static_cast<std::size_t>(format.channels * format.bits / 8), 0);
    frames_fed_ = 0;
    last_answer_ = 0;
    paused_ = false;
    played_before_pause_ = {};
    resumed_at_ = Clock::now();
    running_ = true;
    thread_ = std::thread(&SilentAudio::run, this);
    return true;
}

void SilentAudio::close() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        running_ = false;
    }
    wake_.notify_all();
    thread_.join();
    source_ = nullptr;
}

std::uint64_t SilentAudio::frames_due(Clock::time_point moment) const {
    const Clock::duration played = played_before_pause_ + (paused_ ? Clock::duration{} : moment - resumed_at_);
    return static_cast<std::uint64_t>(std::max(0.0, std::chrono::duration<double>(played).count() * rate_));
}

std::uint64_t SilentAudio::frames_heard_at(Clock::time_point moment) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!thread_.joinable()) return last_answer_;
    last_answer_ = std::max(last_answer_, std::min(frames_fed_, frames_due(moment)));
    return last_answer_;
}

void SilentAudio::set_paused(bool paused) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!thread_.joinable() || paused == paused_) return;
        const Clock::time_point now = Clock::now();
        if (paused) {
            played_before_pause_ += now - resumed_at_;
        } else {
            resumed_at_ = now;
        }
        paused_ = paused;
    }
    wake_.notify_all();
}

// Takes the next chunk once the frames due a little ahead reach the frames taken, so that what
// is heard has always been taken from the source.
void SilentAudio::run() {
    std::unique_lock<std::mutex> guard(mutex_);
    while (running_) {
        if (paused_) {
            wake_.wait(guard);
            continue;
        }
        const double seconds_ahead =
            static_cast<double>(frames_fed_) / rate_ - std::chrono::duration<double>(played_before_pause_).count();
        const Clock::time_point due =
            resumed_at_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds_ahead)) -
            TAKEN_AHEAD;
        if (Clock::now() < due) {
            wake_.wait_until(guard, due);
            continue;
        }
        source_(chunk_.data(), chunk_frames_);
        frames_fed_ += chunk_frames_;
    }
}

}  // namespace pc
