// The sound device of the window backend: an SDL audio device whose callback pulls from the
// source a little ahead of what it plays, and the estimate of which sample frame the listener
// hears at a given moment.
#pragma once

#include "platform/audio.h"
#include "platform/sdl/sound_device.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// What the listener hears at a moment `seconds_after_callback` after the last callback (before it
// when negative): the frames fed up to that callback, less the device's buffer (still to be
// played then), plus the frames played in between; never more than was rendered (the frames fed
// and the `frames_ahead` rendered behind them), never less than `floor` (the last answer), so
// the count never goes back.
std::uint64_t estimate_frames_heard(std::uint64_t frames_fed, std::uint64_t buffer_frames, std::uint64_t frames_ahead,
                                    double seconds_after_callback, int rate, std::uint64_t floor);

class SdlAudio final : public SoundDevice {
public:
    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override { close(); }

    // Opens the default device in `format` with a buffer of a power of two frames (about 23 ms)
    // and starts calling `source`, which renders two such buffers ahead of what the device gets:
    // the position of a frame that shows within that time is known before it is drawn. False
    // when no device opens.
    bool open(const AudioFormat& format, AudioSource source) override;
    void close() override;
    void lock() override;
    void unlock() override;
    std::uint64_t frames_heard_at(std::chrono::steady_clock::time_point moment) override;
    void set_paused(bool paused) override;
    void set_muted(bool muted) override { muted_ = muted; }
    std::string failure() const override { return failure_; }

private:
    static void callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    AudioSource source_;
    int rate_ = 0;
    int bytes_per_frame_ = 0;
    Uint8 silence_ = 0;
    std::uint64_t buffer_frames_ = 0;
    std::uint64_t ahead_frames_ = 0;
    std::vector<Uint8> ahead_;  // rendered, not yet handed to the device: ahead_frames_ frames
    // Written by the callback with the device locked.
    std::uint64_t frames_fed_ = 0;
    std::chrono::steady_clock::time_point last_callback_{};
    std::uint64_t last_answer_ = 0;
    bool paused_ = false;
    std::atomic<bool> muted_{false};
    std::string failure_;
};

}  // namespace pc
