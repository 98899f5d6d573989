// The SDL sound device: the callback hands out what the source rendered before and renders as much
// again behind it, and the heard position is told from the frames fed and the time since the last
// callback.
#include "platform/sdl/sdl_audio.h"

#include "platform/sdl/sdl_subsystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pc {
namespace {

constexpr double DEVICE_BUFFER_SECONDS = 0.025;

// The largest power of two of frames that lasts no longer than the device buffer time.
Uint16 buffer_frames_for(int rate) {
    Uint16 frames = 64;
    while (frames * 2 <= rate * DEVICE_BUFFER_SECONDS) frames = static_cast<Uint16>(frames * 2);
    return frames;
}

// Points stderr at /dev/null while it lives.
class StderrSilenced {
public:
    StderrSilenced() {
        std::fflush(stderr);
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~StderrSilenced() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::uint64_t estimate_frames_heard(std::uint64_t frames_fed, std::uint64_t buffer_frames, std::uint64_t frames_ahead,
                                    double seconds_after_callback, int rate, std::uint64_t floor) {
    const double fed = static_cast<double>(frames_fed);
    const double heard = std::clamp(fed - static_cast<double>(buffer_frames) + seconds_after_callback * rate, 0.0,
                                    fed + static_cast<double>(frames_ahead));
    return std::max(static_cast<std::uint64_t>(std::llround(heard)), floor);
}

bool SdlAudio::open(const AudioFormat& format, AudioSource source) {
    close();
    // ALSA's library writes its own lines about every card it cannot find straight to stderr;
    // SDL's reason, which the caller says, is what matters. The program has no other thread yet.
    const StderrSilenced alsa_quiet;
    if (!start_sdl_subsystem(SDL_INIT_AUDIO)) {
        failure_ = SDL_GetError();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = format.rate;
    wanted.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = buffer_frames_for(format.rate);
    wanted.callback = &SdlAudio::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        failure_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    source_ = std::move(source);
    rate_ = format.rate;
    bytes_per_frame_ = format.channels * format.bits / 8;
    silence_ = obtained.silence;
    buffer_frames_ = obtained.samples;
    // Rendered here before the device starts: the source plays nothing yet (silence).
    ahead_frames_ = 2 * buffer_frames_;
    ahead_.resize(ahead_frames_ * static_cast<std::size_t>(bytes_per_frame_));
    ahead_.reserve(ahead_.size() + buffer_frames_ * static_cast<std::size_t>(bytes_per_frame_));
    source_(ahead_.data(), ahead_frames_);
    frames_fed_ = 0;
    last_callback_ = std::chrono::steady_clock::now();
    last_answer_ = 0;
    paused_ = false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    source_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::lock() {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void SdlAudio::unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

std::uint64_t SdlAudio::frames_heard_at(std::chrono::steady_clock::time_point moment) {
    if (device_ == 0 || paused_) return last_answer_;
    SDL_LockAudioDevice(device_);
    const std::uint64_t fed = frames_fed_;
    const std::chrono::steady_clock::time_point callback = last_callback_;
    SDL_UnlockAudioDevice(device_);
    const double seconds = std::chrono::duration<double>(moment - callback).count();
    last_answer_ = estimate_frames_heard(fed, buffer_frames_, ahead_frames_, seconds, rate_, last_answer_);
    return last_answer_;
}

// The answer is held from the moment of the pause. On resume the time since the last callback
// starts again from zero, so the estimate rises from below the held answer, never past it.
void SdlAudio::set_paused(bool paused) {
    if (device_ == 0 || paused == paused_) return;
    if (paused) {
        frames_heard_at(std::chrono::steady_clock::now());
        SDL_PauseAudioDevice(device_, 1);
        paused_ = true;
        return;
    }
    SDL_LockAudioDevice(device_);
    last_callback_ = std::chrono::steady_clock::now();
    SDL_UnlockAudioDevice(device_);
    paused_ = false;
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes) {
    SdlAudio& audio = *static_cast<SdlAudio*>(self);
    const std::size_t frames = static_cast<std::size_t>(bytes / audio.bytes_per_frame_);
    std::vector<Uint8>& ahead = audio.ahead_;
    const std::size_t kept = ahead.size();
    ahead.resize(kept + static_cast<std::size_t>(bytes));
    if (audio.source_)
        audio.source_(ahead.data() + kept, frames);
    else
        std::memset(ahead.data() + kept, audio.silence_, static_cast<std::size_t>(bytes));
    if (audio.muted_)
        std::memset(stream, audio.silence_, static_cast<std::size_t>(bytes));
    else
        std::memcpy(stream, ahead.data(), static_cast<std::size_t>(bytes));
    ahead.erase(ahead.begin(), ahead.begin() + bytes);
    audio.frames_fed_ += frames;
    audio.last_callback_ = std::chrono::steady_clock::now();
}

}  // namespace pc
