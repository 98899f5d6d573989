// The sound output of a machine without sound: no device, but a thread that takes the music
// from the source at the pace a device would, so that the position heard advances in real time
// exactly as if the music were played.
#pragma once

#include "platform/sdl/sound_device.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace pc {

class SilentAudio final : public SoundDevice {
public:
    SilentAudio() = default;
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;
    ~SilentAudio() override { close(); }

    bool open(const AudioFormat& format, AudioSource source) override;
    void close() override;
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }
    std::uint64_t frames_heard_at(std::chrono::steady_clock::time_point moment) override;
    void set_paused(bool paused) override;
    void set_muted(bool) override {}  // nothing is heard anyway
    std::string failure() const override { return {}; }

private:
    using Clock = std::chrono::steady_clock;

    void run();
    // The sample frames due at `moment`: the time played by then (pauses left out) at the rate.
    std::uint64_t frames_due(Clock::time_point moment) const;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool running_ = false;
    AudioSource source_;
    int rate_ = 0;
    std::size_t chunk_frames_ = 0;
    std::vector<std::uint8_t> chunk_;
    std::uint64_t frames_fed_ = 0;
    std::uint64_t last_answer_ = 0;
    bool paused_ = false;
    Clock::duration played_before_pause_{};
    Clock::time_point resumed_at_{};
};

}  // namespace pc
