// The sound device shim beneath the module player: open with a format and a source that fills
// buffers, lock around shared state, and ask which sample the listener hears now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace pc {

struct AudioFormat {
    int rate;      // sample frames per second
    int channels;  // 1 mono, 2 stereo (interleaved)
    int bits;      // 8: unsigned bytes, 16: signed native-endian words
};

// Fills `frames` sample frames of the opened format into `out`. Called from the sound thread in
// the window backend, and at each refresh with exactly 1/70 s of sound in the headless backend.
using AudioSource = std::function<void(std::uint8_t* out, std::size_t frames)>;

// Opens the sound device; false when none can be opened. The source starts being called at once.
bool open_audio(const AudioFormat& format, AudioSource source);
// Stops calling the source and closes the device. Safe to call when nothing is open.
void close_audio();

// Held while the program changes what the source reads (the source is never called meanwhile).
void lock_audio();
void unlock_audio();

// The number of sample frames the listener has heard since the device opened: in the window
// backend what was fed minus what still waits in the device's buffer; headless, all rendered.
std::uint64_t audio_frames_heard();

// Names the piece of music that starts with the next sample the source gives (a module's title):
// a recording of the sound marks a chapter there; otherwise nothing happens.
void mark_sound_chapter(std::string_view name);

}  // namespace pc
