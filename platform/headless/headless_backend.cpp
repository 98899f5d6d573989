// The headless bench: virtual time as fast as the program runs, scripted keys, screenshots and
// the frame trace, and the sound rendered in lock-step, exactly 1/70 s per refresh.
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/machine_internal.h"
#include "platform/png_file.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pc {
namespace {

constexpr int REFRESHES_PER_SECOND = 70;

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const MachineOptions& options) : options_(options) {
        if (!options_.trace_file.empty()) {
            trace_.reset(std::fopen(options_.trace_file.c_str(), "w"));
            if (!trace_) throw std::runtime_error("cannot write the trace file " + options_.trace_file);
        }
    }

    void open_display() override {}
    void close_display() override {}

    void refresh(const VgaState& state) override {
        const std::uint32_t frame = state.frames_shown;
        for (const ScheduledKey& key : options_.keys)
            if (key.frame == frame) key_event(key.scan_code, key.character);
        render_sound();
        for (const ScheduledShot& shot : options_.shots)
            if (shot.frame == frame) write_shot(state, shot.file);
        if (trace_) write_trace_line(state, frame);
    }

    bool open_audio(const AudioFormat& format, AudioSource source) override {
        format_ = format;
        source_ = std::move(source);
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
    }

    void write_shot(const VgaState& state, const std::string& file) {
        const DisplaySize size = display_size(state);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width * size.height));
        render_display(state, pixels);
        if (!write_png(file, size.width, size.height, pixels))
            std::fprintf(stderr, "cannot write the screenshot %s\n", file.c_str());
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
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const MachineOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

}  // namespace pc
