// The headless bench: virtual time as fast as the program runs, scripted keys, screenshots and
// the frame trace, and the sound rendered in lock-step, exactly 1/70 s per refresh.
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/headless/video_recorder.h"
#include "platform/keyboard.h"
#include "platform/machine_internal.h"
#include "platform/png_file.h"
#include "platform/scaled_picture.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace pc {
namespace {

constexpr int REFRESHES_PER_SECOND = 70;
constexpr std::uint32_t PROGRESS_EVERY = 35;  // frames between two progress lines of a recording

// A file name that names no existing file: FILE, else FILE-1, FILE-2, ... before the extension.
std::string unused_name(const std::string& file) {
    if (!std::filesystem::exists(file)) return file;
    const std::filesystem::path path(file);
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = path;
        candidate.replace_filename(path.stem().string() + "-" + std::to_string(n) + path.extension().string());
        if (!std::filesystem::exists(candidate)) return candidate.string();
    }
}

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
        if (trace_) write_trace_line(state, frame);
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
        std::fprintf(stderr, "\rrecording %s: frame %" PRIu32 ", order %u, %.1fx real time ", options_.record_file.c_str(),
                     frames, current_trace_label().order, seconds > 0 ? shown / seconds : 0.0);
    }

    // The frame as shown, at its native size or at 4:3 with --shot-scale; never over an earlier file.
    void write_shot(const VgaState& state, const std::string& file) {
        const DisplaySize size = display_size(state);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width * size.height));
        render_display(state, pixels);
        int width = size.width, height = size.height;
        if (options_.shot_scale > 1) {
            width = 320 * options_.shot_scale;
            height = 240 * options_.shot_scale;
            std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width * height));
            scale_nearest(pixels, size.width, size.height, scaled, width, height);
            pixels.swap(scaled);
        }
        const std::string name = unused_name(file);
        if (!write_png(name, width, height, pixels)) std::fprintf(stderr, "cannot write the screenshot %s\n", name.c_str());
    }

    void write_trace_line(const VgaState& state, std::uint32_t frame) {
        const TraceLabel label = current_trace_label();
        std::fprintf(trace_.get(), "%" PRIu32 " %u %u %08" PRIx32 " %08" PRIx32 " %.*s\n", frame, label.order, label.row,
                     display_memory_crc(state), dac_crc(state), static_cast<int>(label.step.size()),
                     label.step.data());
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
