// The headless bench, the machine's null driver: virtual time as fast as the program runs, the
// sound rendered in lock-step, exactly 1/70 s per refresh, and the frames handed to a recording.
#include "platform/headless/headless_backend.h"

#include "platform/headless/video_recorder.h"
#include "platform/machine_internal.h"

#include <unistd.h>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pc {
namespace {

constexpr int REFRESHES_PER_SECOND = 70;
constexpr std::uint32_t PROGRESS_EVERY = 35;  // frames between two progress lines of a recording

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const MachineOptions& options) : record_file_(options.record_file) {
        if (!record_file_.empty()) recorder_ = std::make_unique<VideoRecorder>(record_file_);
    }

    void open_display() override { started_ = std::chrono::steady_clock::now(); }

    // A recording is complete once the display closes: encode the rest and write the file.
    void close_display() override {
        if (!recorder_) return;
        if (isatty(STDERR_FILENO)) std::fputs("\nrecording: encoding the last segments...\n", stderr);
        recorder_->finish();
        recorder_.reset();
    }

    void present(const VgaState& state) override {
        render_sound();
        if (recorder_) record(state);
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

    void record(const VgaState& state) {
        recorder_->add_frame(state);
        const std::uint32_t frames = recorder_->frames();
        if (frames % PROGRESS_EVERY != 0 || !isatty(STDERR_FILENO)) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        const double shown = static_cast<double>(frames) / REFRESHES_PER_SECOND;
        std::fprintf(stderr, "\rrecording %s: frame %" PRIu32 ", order %u, %.1fx real time ", record_file_.c_str(),
                     frames, current_trace_label().order, seconds > 0 ? shown / seconds : 0.0);
    }

    std::string record_file_;
    AudioFormat format_{};
    AudioSource source_;
    std::vector<std::uint8_t> sound_;
    std::uint64_t frames_rendered_ = 0;
    std::unique_ptr<VideoRecorder> recorder_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const MachineOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

}  // namespace pc
