// Lock-step sound: the rate's frames for one refresh, rendered when the refresh comes.
#include "platform/lockstep_sound.h"

namespace pc {
namespace {

constexpr int REFRESHES_PER_SECOND = 70;

}  // namespace

void LockstepSound::open(const AudioFormat& format, AudioSource source) {
    source_ = std::move(source);
    frames_per_refresh_ = static_cast<std::size_t>(format.rate / REFRESHES_PER_SECOND);
    sound_.resize(frames_per_refresh_ * static_cast<std::size_t>(format.channels * format.bits / 8));
    frames_rendered_ = 0;
}

std::span<const std::uint8_t> LockstepSound::render_refresh() {
    if (!source_) return {};
    source_(sound_.data(), frames_per_refresh_);
    frames_rendered_ += frames_per_refresh_;
    return sound_;
}

}  // namespace pc
