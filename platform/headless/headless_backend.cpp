// The headless bench, the machine's null driver: virtual time as fast as the program runs, the
// sound rendered in lock-step, exactly 1/70 s per refresh, and the frames handed to a recording.
#include "platform/headless/headless_backend.h"

#include "platform/lockstep_sound.h"
#include "platform/machine_internal.h"
#include "platform/recording/recording.h"

#include <memory>
#include <stdexcept>

namespace pc {
namespace {

class HeadlessBackend final : public LockstepBackend {
public:
    explicit HeadlessBackend(const MachineOptions& options) {
        if (!options.record_file.empty()) recorder_ = make_recording(options);
    }

    void open_display() override {}

    // A recording is complete once the display closes: encode the rest and write the file.
    void close_display() override {
        if (!recorder_) return;
        recorder_->finish();
        recorder_.reset();
    }

    void present(const VgaState& state) override {
        const std::span<const std::uint8_t> sound = sound_.render_refresh();
        if (recorder_ && !sound.empty()) recorder_->add_sound(sound.data(), sound.size());
        if (recorder_) recorder_->add_frame(state);
    }

    bool open_audio(const AudioFormat& format, AudioSource source) override {
        if (recorder_) recorder_->set_sound_format(format);
        return LockstepBackend::open_audio(format, std::move(source));
    }

    // The piece starts with the next sample rendered.
    void mark_sound_chapter(std::string_view name) override {
        if (recorder_) recorder_->mark_chapter(sound_.frames_rendered(), name);
    }

private:
    std::unique_ptr<Recording> recorder_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const MachineOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

}  // namespace pc
