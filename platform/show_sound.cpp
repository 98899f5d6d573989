// The device's side of the show's sound: the program's music, or a fade-out and silence while
// the machine renders the music unseen, and the count that ties what the device plays to the
// program's own sample frames.
#include "platform/show_sound.h"

#include <algorithm>
#include <cstring>

namespace pc {

void ShowSound::device_opened(const AudioFormat& format) {
    format_ = format;
    device_given_ = 0;
    fade_out_.clear();
    fade_out_given_ = 0;
    fading_in_ = false;
    base_device_ = 0;
    base_program_ = program_taken_;
}

void ShowSound::attach(AudioSource source) {
    source_ = std::move(source);
    program_taken_ = 0;
    base_device_ = device_given_;
    base_program_ = 0;
}

void ShowSound::detach() { source_ = nullptr; }

void ShowSound::feed(std::uint8_t* out, std::size_t frames) {
    device_given_ += frames;
    if (!held_) {
        take(out, frames);
        if (fading_in_) {
            const std::size_t length = refresh_frames();
            const std::size_t count = std::min(frames, length - fade_in_done_);
            fade(out, count, fade_in_done_, length, false);
            fade_in_done_ += count;
            fading_in_ = fade_in_done_ < length;
        }
        return;
    }
    const std::size_t bytes = frames * frame_bytes();
    const std::size_t from_fade = std::min(bytes, fade_out_.size() - fade_out_given_);
    std::memcpy(out, fade_out_.data() + fade_out_given_, from_fade);
    fade_out_given_ += from_fade;
    silence(out + from_fade, (bytes - from_fade) / frame_bytes());
}

void ShowSound::hold() {
    if (held_) return;
    held_ = true;
    fading_in_ = false;
    const std::size_t length = refresh_frames();
    fade_out_.resize(length * frame_bytes());
    fade_out_given_ = 0;
    take(fade_out_.data(), length);
    fade(fade_out_.data(), length, 0, length, true);
}

void ShowSound::render_unseen() {
    const std::size_t frames = refresh_frames();
    scratch_.resize(frames * frame_bytes());
    take(scratch_.data(), frames);
}

void ShowSound::play(std::uint64_t device_frames_heard) {
    if (!held_) return;
    held_ = false;
    // What the device was given and has not played yet is silence (or the fade-out): the music
    // starts behind it, and until it is heard the position stays where the music stands.
    base_device_ = std::max(device_given_, device_frames_heard);
    base_program_ = program_taken_;
    fading_in_ = true;
    fade_in_done_ = 0;
}

std::uint64_t ShowSound::program_frames_heard(std::uint64_t device_frames_heard) const {
    if (held_) return program_taken_;
    const std::uint64_t past_base = device_frames_heard > base_device_ ? device_frames_heard - base_device_ : 0;
    return base_program_ + past_base;
}

void ShowSound::take(std::uint8_t* out, std::size_t frames) {
    if (source_)
        source_(out, frames);
    else
        silence(out, frames);
    program_taken_ += frames;
}

void ShowSound::silence(std::uint8_t* out, std::size_t frames) const {
    std::memset(out, format_.bits == 8 ? 0x80 : 0x00, frames * frame_bytes());
}

void ShowSound::fade(std::uint8_t* out, std::size_t count, std::size_t first, std::size_t length, bool down) const {
    const std::size_t channels = static_cast<std::size_t>(format_.channels);
    for (std::size_t frame = 0; frame < count; ++frame) {
        const std::size_t step = first + frame;
        const long gain = static_cast<long>(down ? length - step : step);  // out of `length`
        for (std::size_t channel = 0; channel < channels; ++channel) {
            const std::size_t sample = frame * channels + channel;
            if (format_.bits == 8) {
                const long centred = static_cast<long>(out[sample]) - 0x80;
                out[sample] = static_cast<std::uint8_t>(centred * gain / static_cast<long>(length) + 0x80);
            } else {
                std::int16_t value;
                std::memcpy(&value, out + 2 * sample, 2);
                value = static_cast<std::int16_t>(value * gain / static_cast<long>(length));
                std::memcpy(out + 2 * sample, &value, 2);
            }
        }
    }
}

}  // namespace pc
