// A recording of a headless run, as the headless bench feeds it: every frame shown, the sound of
// every refresh, and where each piece of music starts. The target's extension chooses a video
// with its sound (.mp4, .mkv) or the sound alone (.flac, .wav, .ogg).
#pragma once

#include "platform/audio.h"
#include "platform/machine.h"
#include "platform/vga.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace pc {

class Recording {
public:
    virtual ~Recording() = default;

    // The frame shown at this refresh (1/70 s of the run).
    virtual void add_frame(const VgaState& state) = 0;
    virtual void set_sound_format(const AudioFormat& format) = 0;
    // The sound of one refresh, in the format set.
    virtual void add_sound(const std::uint8_t* bytes, std::size_t size) = 0;
    // A piece named `name` starts at sample frame `frame` of the sound: a chapter where the file
    // has them.
    virtual void mark_chapter(std::uint64_t frame, std::string_view name) = 0;
    // Writes the complete file; throws std::runtime_error with a one-line reason. Without it,
    // the destructor drops everything.
    virtual void finish() = 0;
};

// The recording `options.record_file` asks for; throws std::runtime_error with a one-line reason
// when it cannot be made (nothing is left behind then).
std::unique_ptr<Recording> make_recording(const MachineOptions& options);

}  // namespace pc
