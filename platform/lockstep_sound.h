// The headless benches' sound: rendered in lock-step with the refreshes, exactly 1/70 s of it at
// each, so that the position heard is exact and a run repeats byte for byte.
#pragma once

#include "platform/audio.h"
#include "platform/backend.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace pc {

class LockstepSound {
public:
    void open(const AudioFormat& format, AudioSource source);
    void close() { source_ = nullptr; }

    // Renders the sound of one refresh and gives it (for a recording); empty while nothing is open.
    std::span<const std::uint8_t> render_refresh();
    std::uint64_t frames_rendered() const { return frames_rendered_; }

private:
    AudioSource source_;
    std::size_t frames_per_refresh_ = 0;
    std::vector<std::uint8_t> sound_;
    std::uint64_t frames_rendered_ = 0;
};

// A backend whose sound is rendered in lock-step: its sound device is the LockstepSound, which
// renders on the program's own thread, so there is nothing to lock.
class LockstepBackend : public Backend {
public:
    bool open_audio(const AudioFormat& format, AudioSource source) override {
        sound_.open(format, std::move(source));
        return true;
    }
    void close_audio() override { sound_.close(); }
    void lock_audio() override {}
    void unlock_audio() override {}
    std::uint64_t audio_frames_heard() override { return sound_.frames_rendered(); }

protected:
    LockstepSound sound_;
};

}  // namespace pc
