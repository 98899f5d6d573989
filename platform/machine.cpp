// Switching the virtual PC on and off: resets, the active backend, the trace label.
#include "platform/machine.h"

#include "platform/machine_internal.h"

#include <stdexcept>

namespace pc {
namespace {

std::unique_ptr<Backend> backend;
bool display_open = false;
std::function<TraceLabel()> trace_label;

}  // namespace

void start_machine(const MachineOptions& options) {
    stop_machine();
    reset_keyboard();
    reset_vga();
    trace_label = nullptr;
    backend = options.backend == BackendKind::headless ? make_headless_backend(options) : make_window_backend(options);
}

void open_display() {
    if (display_open) return;
    active_backend().open_display();
    display_open = true;
}

void stop_machine() {
    if (!backend) return;
    std::unique_ptr<Backend> closing = std::move(backend);
    const bool was_open = display_open;
    display_open = false;
    closing->close_audio();
    if (was_open) closing->close_display();
}

void set_trace_label(std::function<TraceLabel()> label) { trace_label = std::move(label); }

TraceLabel current_trace_label() { return trace_label ? trace_label() : TraceLabel{}; }

Backend& active_backend() {
    if (!backend) throw std::logic_error("the virtual PC is not switched on");
    return *backend;
}

bool display_is_open() { return display_open; }

bool open_audio(const AudioFormat& format, AudioSource source) {
    return active_backend().open_audio(format, std::move(source));
}
void close_audio() {
    if (backend) backend->close_audio();
}
void lock_audio() { active_backend().lock_audio(); }
void unlock_audio() { active_backend().unlock_audio(); }
std::uint64_t audio_frames_heard() { return active_backend().audio_frames_heard(); }

}  // namespace pc
