// Between the program's sound source and the backend's device: the device takes the program's
// music while the show is seen, and silence while frames pass unseen (a seek), when the machine
// renders the music itself in lock-step. The music fades out as it leaves the device and in as it
// comes back, and the position heard is told in the program's own count of sample frames.
#pragma once

#include "platform/audio.h"

#include <cstdint>
#include <vector>

namespace pc {

class ShowSound {
public:
    // The device (re)opened in `format`: nothing has been handed to it yet.
    void device_opened(const AudioFormat& format);
    // The program's source from now on, its frames counted from 0 (heard by the device unless
    // the music is held).
    void attach(AudioSource source);
    // The program's source is gone: silence from now on.
    void detach();
    const AudioFormat& format() const { return format_; }

    // What the device calls (under the backend's audio lock): the program's music while it plays,
    // else what is left of the fade-out, then silence.
    void feed(std::uint8_t* out, std::size_t frames);

    // The music leaves the device: the next fade's worth of it is taken now and fades out behind
    // what the device already holds; from then on the machine renders it.
    void hold();
    bool held() const { return held_; }
    // Unseen: renders one refresh of the program's music, which nobody hears.
    void render_unseen();
    // The device takes the music again from where the program's source stands, fading it in.
    void play(std::uint64_t device_frames_heard);

    // The program's sample frames heard when the device has played `device_frames_heard` of what
    // it was given; while held, all the machine has rendered.
    std::uint64_t program_frames_heard(std::uint64_t device_frames_heard) const;

private:
    std::size_t frame_bytes() const { return static_cast<std::size_t>(format_.channels * format_.bits / 8); }
    // Frames of 1/70 s: the length of each fade and of one refresh.
    std::size_t refresh_frames() const { return static_cast<std::size_t>(format_.rate / 70); }
    void take(std::uint8_t* out, std::size_t frames);
    void silence(std::uint8_t* out, std::size_t frames) const;
    // Scales frames [first, first + count) of a fade of `length` frames: out when `down`.
    void fade(std::uint8_t* out, std::size_t count, std::size_t first, std::size_t length, bool down) const;

    AudioFormat format_{44100, 2, 16};
    AudioSource source_;
    bool held_ = false;
    std::vector<std::uint8_t> scratch_;
    std::vector<std::uint8_t> fade_out_;  // taken at hold(), handed to the device before silence
    std::size_t fade_out_given_ = 0;      // bytes of it handed out
    std::size_t fade_in_done_ = 0;        // frames of the fade-in handed out
    bool fading_in_ = false;
    std::uint64_t device_given_ = 0;   // frames handed to the device since it opened
    std::uint64_t program_taken_ = 0;  // frames taken from the program's source since attach
    std::uint64_t base_device_ = 0;    // the device's count where the program's count was
    std::uint64_t base_program_ = 0;   // this when the music came back to it
};

}  // namespace pc
