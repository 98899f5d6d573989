// Switching the virtual PC on and off, and what it does at every refresh whatever the backend:
// the keys scheduled for the frame, then either the backend's present with the frame's shots and
// trace line, or (a refresh passing unseen while seeking) the music rendered unheard.
#include "platform/machine.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"
#include "platform/screenshots.h"
#include "platform/seeking.h"
#include "platform/show_sound.h"
#include "platform/stderr_message.h"
#include "platform/trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace pc {
namespace {

constexpr std::uint8_t ESCAPE_CHARACTER = 27;

struct Machine {
    MachineOptions options;
    std::unique_ptr<Backend> backend;
    std::optional<TraceFile> trace;
    bool display_open = false;
    std::function<TraceLabel()> trace_label;
    std::vector<bool> shots_taken;  // by the index of options.shots
    bool shot_failed = false;       // a shot could not be written (already reported)
    std::uint32_t frames_shown = 0;
    ShowSound sound;
    bool device_open = false;  // the backend's sound device, kept open while the machine runs
    SeekPlan seek;
    bool seen = true;  // the last refresh was shown
    std::optional<SeekKind> seek_asked;
    std::uint32_t seek_frame = 0;  // the target of a to_frame seek
};

Machine machine;

// Thrown at a refresh to stop the show for a jump back; run_show catches it.
struct ShowRestart {};

class AudioLock {
public:
    AudioLock() { active_backend().lock_audio(); }
    ~AudioLock() { active_backend().unlock_audio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// The music leaves the device, fading out; the machine renders it from now on.
void hold_sound() {
    AudioLock lock;
    machine.sound.hold();
}

// The refreshes from here on pass unseen.
void leave_view() {
    hold_sound();
    machine.seen = false;
}

// A refresh is seen again after unseen ones: the music comes back to the device, fading in, and
// the backend goes on in real time from this frame.
void come_into_view(std::uint32_t frame) {
    const std::uint64_t heard = active_backend().audio_frames_heard();
    {
        AudioLock lock;
        machine.sound.play(heard);
    }
    machine.seen = true;
    active_backend().resume_show(machine.seek.chapter_at(frame));
}

// A refresh passes unseen: the music runs on unheard; a shot of it cannot be taken.
void pass_unseen(std::uint32_t frame) {
    if (machine.seen) leave_view();
    {
        AudioLock lock;
        machine.sound.render_unseen();
    }
    const std::vector<ScheduledShot>& shots = machine.options.shots;
    for (std::size_t i = 0; i < shots.size(); ++i)
        if (shots[i].frame == frame && !machine.shots_taken[i]) {
            machine.shots_taken[i] = true;
            machine.shot_failed = true;
            print_message("no shot " + shots[i].file + ": frame " + std::to_string(frame) +
                          " passed unseen (a seek went past it)");
        }
}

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
    machine.device_open = false;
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
    machine.seek = SeekPlan(options.start_at, options.end_at);
    machine.seek_asked.reset();
    machine.sound = ShowSound();
    machine.device_open = false;
    machine.seen = machine.seek.seen(0);
    if (!machine.seen) machine.sound.hold();
    console_set_quiet(options.quiet);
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
            print_message("no shot " + shots[i].file + " of frame " + std::to_string(shots[i].frame) +
                          ": the run ended " +
                          (was_open ? "at frame " + std::to_string(machine.frames_shown) : "before its show began"));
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

void tell_without_terminal(std::string_view message) {
    if (!machine.options.message_box || !machine.backend) return;
    if (isatty(STDOUT_FILENO) || isatty(STDERR_FILENO)) return;
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal >= 0) {
        close(terminal);
        return;
    }
    std::string text(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::string said = messages_said();
    if (!said.empty() && said.find(text) == std::string::npos) text += "\n\n" + said;
    machine.backend->show_message_box(text.empty() ? said : text);
}

void refresh_display(const VgaState& state) {
    const std::uint32_t frame = state.frames_shown;
    if (machine.options.backend == BackendKind::headless && frame >= VIRTUAL_RUN_LIMIT_FRAMES)
        throw std::runtime_error(
            "the show ran for 30 minutes of its time without ending; a run without a window "
            "stops there (is a module one that never reaches its cue?)");
    for (const ScheduledKey& key : machine.options.keys)
        if (key.frame == frame) key_event(key.scan_code, key.character);
    if (machine.seek_asked) {
        const SeekKind kind = *machine.seek_asked;
        machine.seek_asked.reset();
        if (machine.seek.request(kind, frame, machine.seek_frame)) {
            leave_view();
            throw ShowRestart{};
        }
    }
    if (machine.seek.ends_at(frame)) key_event(SCAN_ESCAPE, ESCAPE_CHARACTER);
    machine.frames_shown = frame;
    if (!machine.seek.seen(frame)) return pass_unseen(frame);
    if (!machine.seen) come_into_view(frame);
    machine.seek.mark_seen();
    // The last refresh before the end asked for: its sound fades out.
    if (machine.seek.last_seen(frame)) hold_sound();
    active_backend().present(state);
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

// The device stays open when the program closes its sound: a show started again after a jump
// back opens the same format again and keeps playing on it.
bool open_audio(const AudioFormat& format, AudioSource source) {
    Backend& backend = active_backend();
    const AudioFormat& open = machine.sound.format();
    if (machine.device_open && open.rate == format.rate && open.channels == format.channels &&
        open.bits == format.bits) {
        AudioLock lock;
        machine.sound.attach(std::move(source));
        return true;
    }
    if (machine.device_open) backend.close_audio();
    machine.device_open = false;
    machine.sound.device_opened(format);
    machine.sound.attach(std::move(source));
    if (!backend.open_audio(format, [](std::uint8_t* out, std::size_t frames) { machine.sound.feed(out, frames); })) {
        machine.sound.detach();
        return false;
    }
    machine.device_open = true;
    return true;
}
void close_audio() {
    if (!machine.backend) return;
    AudioLock lock;
    machine.sound.detach();
}
void lock_audio() { active_backend().lock_audio(); }
void unlock_audio() { active_backend().unlock_audio(); }
std::uint64_t audio_frames_heard() {
    const std::uint64_t device_heard = active_backend().audio_frames_heard();
    AudioLock lock;
    return machine.sound.program_frames_heard(device_heard);
}

void mark_sound_chapter(std::string_view name) { active_backend().mark_sound_chapter(name); }

void begin_chapter(std::string_view name) { machine.seek.chapter_begins(name, frame_number()); }

const std::vector<Chapter>& chapters_begun() { return machine.seek.chapters(); }

int run_show(const std::function<int()>& show) {
    const VgaState vga_at_start = vga();
    const std::shared_ptr<const KeyboardState> keyboard_at_start = save_keyboard();
    for (;;) {
        try {
            return show();
        } catch (const ShowRestart&) {
            vga() = vga_at_start;
            restore_keyboard(*keyboard_at_start);
            machine.seek.rewound();
        }
    }
}

void request_seek(SeekKind kind, std::uint32_t frame) {
    machine.seek_asked = kind;
    machine.seek_frame = frame;
}

bool show_start_missed() {
    const ShowMoment& start = machine.options.start_at;
    return (start.frame != 0 || !start.chapter.empty()) && machine.display_open && !machine.seek.start_reached();
}

}  // namespace pc
