// The headless bench, the machine's null driver: virtual time as fast as the program runs, the
// sound rendered in lock-step, exactly 1/70 s per refresh, and the frames handed to a recording.
#include "platform/headless/headless_backend.h"

#include "platform/headless/video_recorder.h"
#include "platform/machine_internal.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace pc {
namespace {

constexpr int REFRESHES_PER_SECOND = 70;

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const MachineOptions& options) {
        if (!options.record_file.empty())
            recorder_ = std::make_unique<VideoRecorder>(options.record_file, options.expected_frames);
    }

    void open_display() override {}

    // A recording is complete once the display closes: encode the rest and write the file.
    void close_display() override {
        if (!recorder_) return;
        recorder_->finish();
        recorder_.reset();
    }

    void present(const VgaState& state) override {
        render_sound();
        if (recorder_) recorder_->add_frame(state);
    }

    bool open_audio(const AudioFormat& format, AudioSource source) override {
        format_ = format;
        source_ = std::move(source);
        if (recorder_) recorder_->set_sound_format(format);
        frames_rendered_ = 0;
        const std::size_t bytes_per_frame = static_cast<std::size_t>(format.channels * format.bits / 8);
        sound_.resize(static_cast<std::size_t>(format.rate / REFRESHES_PER_SECOND) * bytes_per_frame);
        return true;
    }
    void close_audio() override { source_ = nullptr; }
    void lock_audio() override {}
    void unlock_audio() override {}
    std::uint64_t audio_frames_heard() override { return frames_rendered_; }

private:
    void render_sound() {
        if (!source_) return;
        const std::size_t frames = static_cast<std::size_t>(format_.rate / REFRESHES_PER_SECOND);
        source_(sound_.data(), frames);
        frames_rendered_ += frames;
        if (recorder_) recorder_->add_sound(sound_.data(), sound_.size());
    }

    AudioFormat format_{};
    AudioSource source_;
    std::vector<std::uint8_t> sound_;
    std::uint64_t frames_rendered_ = 0;
    std::unique_ptr<VideoRecorder> recorder_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const MachineOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

}  // namespace pc
