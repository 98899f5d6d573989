// Switching the virtual PC on and off, and what it does at every refresh whatever the backend:
// the keys scheduled for the frame, the backend's present, the frame's shots and trace line.
#include "platform/machine.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine_internal.h"
#include "platform/screenshots.h"
#include "platform/trace_file.h"

#include <optional>
#include <stdexcept>

namespace pc {
namespace {

struct Machine {
    MachineOptions options;
    std::unique_ptr<Backend> backend;
    std::optional<TraceFile> trace;
    bool display_open = false;
    std::function<TraceLabel()> trace_label;
};

Machine machine;

}  // namespace

void start_machine(const MachineOptions& options) {
    stop_machine();
    reset_keyboard();
    reset_vga();
    for (const ScheduledShot& shot : options.shots)
        if (const std::string problem = shot_file_problem(shot.file); !problem.empty())
            throw std::runtime_error("cannot take the shot " + shot.file + ": " + problem);
    machine.options = options;
    machine.trace_label = nullptr;
    if (!options.trace_file.empty()) machine.trace.emplace(options.trace_file);
    machine.backend = make_backend(options);
}

void open_display() {
    if (machine.display_open) return;
    console_begin_show();
    active_backend().open_display();
    machine.display_open = true;
}

bool stop_machine() {
    if (!machine.backend) return true;
    std::unique_ptr<Backend> closing = std::move(machine.backend);
    const bool was_open = machine.display_open;
    machine.display_open = false;
    closing->close_audio();
    if (was_open) closing->close_display();
    const bool trace_written = !machine.trace || !machine.trace->failed();
    machine.trace.reset();
    console_end_show();
    return trace_written;
}

void refresh_display(const VgaState& state) {
    const std::uint32_t frame = state.frames_shown;
    for (const ScheduledKey& key : machine.options.keys)
        if (key.frame == frame) key_event(key.scan_code, key.character);
    active_backend().present(state);
    for (const ScheduledShot& shot : machine.options.shots)
        if (shot.frame == frame) write_state_shot(state, machine.options.shot_scale, shot.file);
    if (machine.trace) machine.trace->write_line(state, current_trace_label());
}

void set_trace_label(std::function<TraceLabel()> label) { machine.trace_label = std::move(label); }

TraceLabel current_trace_label() { return machine.trace_label ? machine.trace_label() : TraceLabel{}; }

Backend& active_backend() {
    if (!machine.backend) throw std::logic_error("the virtual PC is not switched on");
    return *machine.backend;
}

bool display_is_open() { return machine.display_open; }

bool open_audio(const AudioFormat& format, AudioSource source) {
    return active_backend().open_audio(format, std::move(source));
}
void close_audio() {
    if (machine.backend) machine.backend->close_audio();
}
void lock_audio() { active_backend().lock_audio(); }
void unlock_audio() { active_backend().unlock_audio(); }
std::uint64_t audio_frames_heard() { return active_backend().audio_frames_heard(); }

}  // namespace pc
