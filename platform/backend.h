// What a backend does for the virtual PC: show and pace the frames, take the host's input into
// the virtual keyboard, and drive the sound device. One is active at a time: the SDL window, the
// headless bench or the browser. Scheduled keys, shots and the trace are the machine's, above it.
#pragma once

#include "platform/audio.h"
#include "platform/machine.h"
#include "platform/vga.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pc {

class Backend {
public:
    virtual ~Backend() = default;

    // The graphics phase begins: a window opens (headless: nothing to show yet).
    virtual void open_display() = 0;
    // At the start of each vertical retrace, after the machine has delivered the keys scheduled
    // for this frame: `state` holds the frame just scanned (memory now, the DAC at line 0 and its
    // changes by line). The window presents it at the next refresh deadline and takes the host's
    // events; headless renders 1/70 s of sound (and records the frame) before the trace reads the
    // music position.
    virtual void present(const VgaState& state) = 0;
    // Closes the window (headless: finishes a recording); the sound device is closed separately.
    virtual void close_display() = 0;
    // Before the present of a frame that follows frames passed unseen (a seek): the show goes on
    // in real time from here, in the chapter named (empty before the first).
    virtual void resume_show(std::string_view chapter) { (void)chapter; }
    // The program ends on `text` and its user may have no terminal to read it in (see
    // MachineOptions::message_box): the window shows it in a message box until it is closed.
    virtual void show_message_box(const std::string& text) { (void)text; }

    virtual bool open_audio(const AudioFormat& format, AudioSource source) = 0;
    virtual void close_audio() = 0;
    virtual void lock_audio() = 0;
    virtual void unlock_audio() = 0;
    virtual std::uint64_t audio_frames_heard() = 0;
    // A piece of music named `name` starts with the next sample: only a recording of the sound
    // marks it (as a chapter).
    virtual void mark_sound_chapter(std::string_view) {}
};

// The backend that `options` ask for. Each program links exactly one definition: the native
// choice (window or headless), the headless bench alone (tests) or the browser's.
std::unique_ptr<Backend> make_backend(const MachineOptions& options);

}  // namespace pc
