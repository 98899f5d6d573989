// Switching the virtual PC on and off, and the program's options that steer it: which backend
// shows the frames, scheduled keys, screenshots and the frame trace (the machine delivers and
// writes these itself at every refresh, whatever the backend).
#pragma once

#include "platform/show_time.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

enum class BackendKind { window, headless };

struct ScheduledShot {
    std::uint32_t frame;
    std::string file;  // PNG, the frame as the display shows it at its native size
};

struct ScheduledKey {
    std::uint32_t frame;     // delivered at the start of this frame
    std::uint8_t scan_code;  // set-1 code of a press, or of a release (bit 7 set)
    std::uint8_t character;  // what a press types, 0 for none
};

// How much show time a run in virtual time (headless, or a recording) may take: 30 minutes. No one
// can press Escape there, so a show that never ends (a module that never reaches a cue) is ended
// past it, as a failure.
constexpr std::uint32_t VIRTUAL_RUN_LIMIT_FRAMES = 30 * 60 * 70;

// The picture of an .mp4 recording: 1280 x 960 at the display's 70 frames a second, or the sizes
// video sites give their better quality to, at the 60 frames a second they play.
enum class VideoPreset { native, hd_1080p60, uhd_2160p60 };

struct MachineOptions {
    BackendKind backend = BackendKind::window;
    std::string title = "Glasswander";  // of the window, and of a recording of the sound
    std::string artist = "Veltrix";     // of a recording of the sound
    int scale = 0;                      // window prescale; 0 picks one that fits the desktop
    bool fullscreen = false;
    bool sound = true;  // false: no sound device in the window; the music keeps its pace unheard
    std::vector<ScheduledShot> shots;
    int shot_scale = 1;      // shots 1: native size; more: 4:3 at that many times 320 x 240
    std::string trace_file;  // empty: no trace
    std::vector<ScheduledKey> keys;
    std::string record_file;  // not empty: render the whole run into this file
    VideoPreset video = VideoPreset::native;
    std::uint32_t expected_frames = 0;  // about how long the run is, for a recording's progress; 0: unknown
    int audio_delay_ms = 0;             // how much later than told the sound device plays (window only)
    std::string no_sound_advice;        // said after "no sound device (why)": what the user may do instead
    // A message that ends the run is shown in a message box as well, when the program has no
    // terminal (no controlling terminal, and neither stdout nor stderr is one): started from the
    // desktop's menu, it would otherwise go unseen.
    bool message_box = false;
    std::vector<std::string> read_files;  // what the program reads (data files): never a trace target
    // Seeking: refreshes before the start and from the end on pass unseen and unheard, in virtual
    // time; Escape goes down at the end. The window's seek keys are the host's when `seek_keys`.
    ShowMoment start_at;
    std::optional<ShowMoment> end_at;
    bool seek_keys = false;
    bool quiet = false;  // nothing reaches the console (a run that only finds the chapters)
};

// What the trace prints for the program at a refresh.
struct TraceLabel {
    unsigned order = 0;
    unsigned row = 0;
    std::string_view step;
};

// Resets the whole machine to its power-on state (memory, DAC, ports, key buffer, clock), readies
// the backend and then opens the trace file: every check (shots, the recording's target, the
// trace's own) comes before any file is touched. Throws std::runtime_error with the reason when a
// check fails. The display is not open yet: the text phase talks to the console.
void start_machine(const MachineOptions& options);
// The graphics phase begins: the window opens (headless: refresh counting starts at frame 0).
void open_display();
// Closes the window and the sound device (a recording is finished here) and ends the trace.
// Safe to call more than once. False, with the reason on stderr, when the run did not give what
// was asked: a trace line or a shot could not be written, a shot's frame never came, or a
// recording never saw its show begin.
bool stop_machine();
// Ends a run that failed: as stop_machine, but a recording is dropped, not written.
void abandon_machine();

// The run ends on `message` (already written to stdout or stderr): where the options ask for it
// and there is no terminal, it is shown in a message box too, with the lines said on stderr.
void tell_without_terminal(std::string_view message);

// The program's label for each trace line; called at every refresh while a trace is written.
void set_trace_label(std::function<TraceLabel()> label);

}  // namespace pc
