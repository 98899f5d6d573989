// The sound device of the window backend: an SDL audio device whose callback pulls from the
// source, and the estimate of which sample frame the listener hears now.
#pragma once

#include "platform/audio.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>

namespace pc {

// What the listener hears at a moment `seconds_after_callback` after the last callback (before it
// when negative): the frames fed up to that callback, less the device's buffer (still to be
// played then), plus the frames played in between; never more than was fed, never less than
// `floor` (the last answer), so the count never goes back.
std::uint64_t estimate_frames_heard(std::uint64_t frames_fed, std::uint64_t buffer_frames,
                                    double seconds_after_callback, int rate, std::uint64_t floor);

class SdlAudio {
public:
    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() { close(); }

    // Opens the default device in `format` with a buffer of a power of two frames (about 23 ms)
    // and starts calling `source`. False when no device opens.
    bool open(const AudioFormat& format, AudioSource source);
    void close();
    void lock();
    void unlock();
    // The frames the listener will have heard at `moment` (or had heard, for one gone by).
    std::uint64_t frames_heard_at(std::chrono::steady_clock::time_point moment);

private:
    static void callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    AudioSource source_;
    int rate_ = 0;
    int bytes_per_frame_ = 0;
    Uint8 silence_ = 0;
    std::uint64_t buffer_frames_ = 0;
    // Written by the callback with the device locked.
    std::uint64_t frames_fed_ = 0;
    std::chrono::steady_clock::time_point last_callback_{};
    std::uint64_t last_answer_ = 0;
};

}  // namespace pc
