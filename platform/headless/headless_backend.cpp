// The headless bench: virtual time as fast as the program runs, scripted keys, screenshots and
// the frame trace, and the sound rendered in lock-step, exactly 1/70 s per refresh.
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/frame_records.h"
#include "platform/headless/video_recorder.h"
#include "platform/keyboard.h"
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
    explicit HeadlessBackend(const MachineOptions& options) : options_(options) {
        if (!options_.trace_file.empty()) {
            trace_.reset(std::fopen(options_.trace_file.c_str(), "w"));
            if (!trace_) throw std::runtime_error("cannot write the trace file " + options_.trace_file);
        }
        if (!options_.record_file.empty()) recorder_ = std::make_unique<VideoRecorder>(options_.record_file);
    }

    void open_display() override { started_ = std::chrono::steady_clock::now(); }

    // A recording is complete once the display closes: encode the rest and write the file.
    void close_display() override {
        if (!recorder_) return;
        if (isatty(STDERR_FILENO)) std::fputs("\nrecording: encoding the last segments...\n", stderr);
        recorder_->finish();
        recorder_.reset();
    }

    void refresh(const VgaState& state) override {
        const std::uint32_t frame = state.frames_shown;
        for (const ScheduledKey& key : options_.keys)
            if (key.frame == frame) key_event(key.scan_code, key.character);
        render_sound();
        for (const ScheduledShot& shot : options_.shots)
            if (shot.frame == frame) write_shot(state, shot.file);
        if (trace_) write_trace_line(trace_.get(), state);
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
        std::fprintf(stderr, "\rrecording %s: frame %" PRIu32 ", order %u, %.1fx real time ",
                     options_.record_file.c_str(), frames, current_trace_label().order,
                     seconds > 0 ? shown / seconds : 0.0);
    }

    void write_shot(const VgaState& state, const std::string& file) {
        const DisplaySize size = display_size(state);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width * size.height));
        render_display(state, pixels);
        write_frame_shot(pixels, size, options_.shot_scale, file);
    }

    MachineOptions options_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace_{nullptr, std::fclose};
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
