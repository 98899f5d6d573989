// WebAudio through the page's script: the program renders ahead into the output's queue at each
// refresh (or, without AudioWorklet, the script asks for each block as the output needs it);
// the heard position follows from the time the output is playing now.
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

extern "C" {
// Opens an output at the format's rate that asks for `block_frames` frames at a time; false when
// none can be opened.
bool web_audio_open(int rate, int channels, int bits, int block_frames);
void web_audio_close();
// The frames heard `seconds_ahead` from now, as a real number (a block is heard over its whole
// duration).
double web_audio_heard(double seconds_ahead);
bool web_audio_stalled();
// The frames the output's queue lacks (0 where the output asks for its blocks itself).
int web_audio_wanted();
// Hands `frames` frames in the open format to the output's queue.
void web_audio_post(const std::uint8_t* samples, int frames);
}

namespace pc {
namespace {

constexpr double BLOCK_SECONDS = 0.04;
constexpr int MOST_FRAMES_POSTED = 4096;  // one message to the output at most

WebAudio* open_device = nullptr;

// The largest power of two of frames that lasts no longer than a block (the output's block sizes
// are powers of two from 256 to 16384).
int block_frames_for(int rate) {
    int frames = 256;
    while (frames * 2 <= rate * BLOCK_SECONDS && frames < 16384) frames *= 2;
    return frames;
}

}  // namespace

bool WebAudio::open(const AudioFormat& format, AudioSource source) {
    close();
    if (!web_audio_open(format.rate, format.channels, format.bits, block_frames_for(format.rate))) return false;
    format_ = format;
    source_ = std::move(source);
    last_answer_ = 0;
    open_ = true;
    open_device = this;
    feed();
    return true;
}

void WebAudio::close() {
    if (!open_) return;
    web_audio_close();
    open_ = false;
    source_ = nullptr;
    if (open_device == this) open_device = nullptr;
}

void WebAudio::feed() {
    if (!open_) return;
    for (int wanted = web_audio_wanted(); wanted > 0; wanted -= MOST_FRAMES_POSTED) {
        const int frames = std::min(wanted, MOST_FRAMES_POSTED);
        web_audio_post(fill(frames), frames);
    }
}

bool WebAudio::stalled() const { return open_ && web_audio_stalled(); }

AudioSource WebAudio::give_up() {
    AudioSource source = std::move(source_);
    close();
    return source;
}

std::uint64_t WebAudio::frames_heard_at(std::chrono::steady_clock::time_point moment) {
    if (!open_) return last_answer_;
    const double ahead = std::chrono::duration<double>(moment - std::chrono::steady_clock::now()).count();
    const double heard = std::max(0.0, web_audio_heard(ahead));
    last_answer_ = std::max(last_answer_, static_cast<std::uint64_t>(std::floor(heard)));
    return last_answer_;
}

const std::uint8_t* WebAudio::fill(int frames) {
    const std::size_t bytes = static_cast<std::size_t>(frames * format_.channels * format_.bits / 8);
    buffer_.resize(bytes);
    source_(buffer_.data(), static_cast<std::size_t>(frames));
    return buffer_.data();
}

}  // namespace pc

// Called by the page's script for each block the output needs; null when no device is open.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_audio_fill(int frames) {
    return pc::open_device ? pc::open_device->fill(frames) : nullptr;
}
