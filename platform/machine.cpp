// Switching the virtual PC on and off, and what it does at every refresh whatever the backend:
// the keys scheduled for the frame, the backend's present, the frame's shots and trace line.
#include "platform/machine.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine_internal.h"
#include "platform/screenshots.h"
#include "platform/stderr_message.h"
#include "platform/trace_file.h"

#include <sys/stat.h>
#include <filesystem>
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
    std::vector<bool> shots_taken;  // by the index of options.shots
    bool shot_failed = false;       // a shot could not be written (already reported)
    std::uint32_t frames_shown = 0;
};

Machine machine;

// Whether two names lead to one file: the same inode when both exist, else the same path.
bool same_file(const std::string& a, const std::string& b) {
    struct stat first, second;
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    const auto where = [](const std::string& name) {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::weakly_canonical(name, error);
        return error ? std::filesystem::absolute(name, error).lexically_normal() : path;
    };
    return where(a) == where(b);
}

// Why the trace may not be written into `file`, or empty: it must be none of the files the run
// reads or records into.
std::string trace_target_problem(const MachineOptions& options) {
    const std::string& file = options.trace_file;
    for (const std::string& read : options.read_files)
        if (same_file(file, read)) return "it is one of the files the program reads";
    if (!options.record_file.empty() && same_file(file, options.record_file)) return "it is the recording's target";
    return {};
}

// What stop_machine and abandon_machine share: the sound, the trace and the terminal.
void close_all(Backend& closing) {
    closing.close_audio();
    machine.trace.reset();
    console_end_show();
}

}  // namespace

void start_machine(const MachineOptions& options) {
    stop_machine();
    reset_keyboard();
    reset_vga();
    for (const ScheduledShot& shot : options.shots)
        if (const std::string problem = shot_file_problem(shot.file); !problem.empty())
            throw std::runtime_error("cannot take the shot " + shot.file + ": " + problem);
    if (!options.trace_file.empty())
        if (const std::string problem = trace_target_problem(options); !problem.empty())
            throw std::runtime_error("cannot write the trace file " + options.trace_file + ": " + problem);
    machine.options = options;
    machine.trace_label = nullptr;
    machine.shots_taken.assign(options.shots.size(), false);
    machine.shot_failed = false;
    machine.frames_shown = 0;
    machine.backend = make_backend(options);  // a recording's target is checked here
    if (!options.trace_file.empty()) machine.trace.emplace(options.trace_file);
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
    bool complete = !machine.trace || !machine.trace->failed();
    closing->close_audio();
    if (was_open) {
        closing->close_display();
    } else if (!machine.options.record_file.empty()) {
        print_message("no video was made in " + machine.options.record_file + ": the run ended before its show began");
        complete = false;
    }
    close_all(*closing);
    const std::vector<ScheduledShot>& shots = machine.options.shots;
    for (std::size_t i = 0; i < shots.size(); ++i)
        if (!machine.shots_taken[i]) {
            print_message("no shot " + shots[i].file + ": the run ended " +
                          (was_open ? "at frame " + std::to_string(machine.frames_shown) + ", before frame "
                                    : "before its show began, before frame ") +
                          std::to_string(shots[i].frame));
            complete = false;
        }
    return complete && !machine.shot_failed;
}

void abandon_machine() {
    if (!machine.backend) return;
    std::unique_ptr<Backend> closing = std::move(machine.backend);
    machine.display_open = false;
    close_all(*closing);
    // The backend goes without close_display: a recording it holds is dropped.
}

void refresh_display(const VgaState& state) {
    const std::uint32_t frame = state.frames_shown;
    if (machine.options.backend == BackendKind::headless && frame >= VIRTUAL_RUN_LIMIT_FRAMES)
        throw std::runtime_error(
            "the show ran for 30 minutes of its time without ending; a run without a window "
            "stops there (is a module one that never reaches its cue?)");
    for (const ScheduledKey& key : machine.options.keys)
        if (key.frame == frame) key_event(key.scan_code, key.character);
    active_backend().present(state);
    machine.frames_shown = frame;
    const std::vector<ScheduledShot>& shots = machine.options.shots;
    for (std::size_t i = 0; i < shots.size(); ++i)
        if (shots[i].frame == frame) {
            machine.shots_taken[i] = true;
            if (!write_state_shot(state, machine.options.shot_scale, shots[i].file)) machine.shot_failed = true;
        }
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
