// The page's sound device: WebAudio fed from the source by the page's script, and the heard
// position told from the time the output reports it is playing.
#pragma once

#include "platform/audio.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace pc {

class WebAudio {
public:
    ~WebAudio() { close(); }

    // False when the browser offers no sound output at this format.
    bool open(const AudioFormat& format, AudioSource source);
    void close();
    // The frames the listener will have heard at `moment`; never less than an earlier answer.
    std::uint64_t frames_heard_at(std::chrono::steady_clock::time_point moment);

    // Renders ahead into the output's queue as far as it wants (where the output takes pushed
    // blocks); called at every refresh.
    void feed();

    // True when the output's clock has not started a second after it was opened and after the
    // visitor's first gesture: the browser has no sound output to give.
    bool stalled() const;
    // Closes the output and hands back its source, to be played by a clock instead.
    AudioSource give_up();
    const AudioFormat& format() const { return format_; }

    // Renders `frames` frames for the output into a buffer of the open format.
    const std::uint8_t* fill(int frames);

private:
    AudioSource source_;
    AudioFormat format_{};
    std::vector<std::uint8_t> buffer_;
    std::uint64_t last_answer_ = 0;
    bool open_ = false;
};

}  // namespace pc
