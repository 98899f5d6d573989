// What the window backend asks of its sound output: the SDL device that plays the music, or the
// silent clock of a machine without sound, which takes the music at the same pace unplayed.
#pragma once

#include "platform/audio.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace pc {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // Starts calling `source` at the pace of `format`'s rate; false when no device opens.
    virtual bool open(const AudioFormat& format, AudioSource source) = 0;
    virtual void close() = 0;
    // Held while the program changes what the source reads.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // The sample frames the listener will have heard at `moment` (or had heard, for one gone by)
    // since the device opened; the answers never go back.
    virtual std::uint64_t frames_heard_at(std::chrono::steady_clock::time_point moment) = 0;
    // Paused, the source is not called and the frames heard hold; resumed, both go on from there.
    virtual void set_paused(bool paused) = 0;
    // Muted, the source is still called at its pace but nothing of it is heard.
    virtual void set_muted(bool muted) = 0;
    // Why the last open failed.
    virtual std::string failure() const = 0;
};

}  // namespace pc
