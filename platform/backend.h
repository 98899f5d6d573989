// What a backend does for the virtual PC: show frames, pace them, feed the keyboard, and drive
// the sound device. One is active at a time: the SDL window or the headless bench.
#pragma once

#include "platform/audio.h"
#include "platform/vga.h"

#include <cstdint>

namespace pc {

class Backend {
public:
    virtual ~Backend() = default;

    // The graphics phase begins: a window opens (headless: nothing to show yet).
    virtual void open_display() = 0;
    // At the start of each vertical retrace: `state` holds the frame just scanned (memory now,
    // the DAC at line 0 and its changes by line). The window presents it at the next refresh
    // deadline and pumps events; headless delivers scheduled keys, writes shots and the trace,
    // and renders 1/70 s of sound.
    virtual void refresh(const VgaState& state) = 0;
    // Closes the window; the sound device is closed separately.
    virtual void close_display() = 0;

    virtual bool open_audio(const AudioFormat& format, AudioSource source) = 0;
    virtual void close_audio() = 0;
    virtual void lock_audio() = 0;
    virtual void unlock_audio() = 0;
    virtual std::uint64_t audio_frames_heard() = 0;
};

}  // namespace pc

#include "platform/machine.h"

#include <memory>

namespace pc {

std::unique_ptr<Backend> make_window_backend(const MachineOptions& options);
std::unique_ptr<Backend> make_headless_backend(const MachineOptions& options);

}  // namespace pc
