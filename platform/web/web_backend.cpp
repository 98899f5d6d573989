// The browser's backends. In real time the frames are shown in the page's screen on a 70 Hz
// wall-clock grid, the program sleeping (and the browser running) until each deadline, with
// WebAudio for sound. Headless is the bench's virtual time: the sound rendered in lock-step,
// exactly 1/70 s per refresh, as fast as the page goes, giving the browser a turn every few
// hundredths of a second (the picture of that moment is shown then). The page's keys reach the
// virtual keyboard while the display is open, and the console otherwise.
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/lockstep_sound.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"
#include "platform/present/refresh_grid.h"
#include "platform/seeking.h"
#include "platform/web/silent_clock.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_console.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_screen.h"

#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

extern "C" {
// Tells the page whether the virtual PC's display has its screen.
void web_show_state(bool open);
// Tells the page that the show goes on without sound.
void web_audio_gave_up();
// Tells the page that the show goes on after a seek, in the chapter named (empty before the first).
void web_show_resumed(const char* chapter);
// Sleeps until the page lets the show go on; returns the milliseconds it was held.
double web_wait_for_resume();
}

// True while the visitor holds the show (the page's Pause).
EM_JS(bool, web_paused, (), { return !!Module.paused; });

namespace pc {
namespace {

constexpr double TURN_SECONDS = 0.05;  // headless: the longest stretch without the browser's turn
// Without sound: how far ahead of the frame being drawn the music is taken.
constexpr std::chrono::milliseconds TAKEN_AHEAD{50};

// The frame just scanned, at its native size, on the page's screen.
class PageScreen {
public:
    void show(const VgaState& state) {
        const DisplaySize size = display_size(state);
        frame_.resize(static_cast<std::size_t>(size.width * size.height));
        render_display(state, frame_);
        show_on_page({frame_, size.width, size.height});
    }

private:
    std::vector<std::uint32_t> frame_;
};

void sleep_until(RefreshGrid::Clock::time_point deadline) {
    const double milliseconds = std::chrono::duration<double, std::milli>(deadline - RefreshGrid::Clock::now()).count();
    if (milliseconds > 0) emscripten_sleep(static_cast<unsigned>(std::ceil(milliseconds)));
}

class PageBackend final : public Backend {
public:
    explicit PageBackend(const MachineOptions& options)
        : sound_(options.sound), audio_delay_(std::chrono::milliseconds(options.audio_delay_ms)) {}

    void open_display() override {
        grid_.start(RefreshGrid::Clock::now());
        next_shown_ = RefreshGrid::Clock::now();
        display_open_ = true;
        web_show_state(true);
    }

    // The frame goes up at its deadline; the browser shows it at its next display refresh. While
    // the page holds the show the program waits here, its refresh not yet over, and the sound
    // with it (the page suspends the output; the silent clock stands still for as long).
    void present(const VgaState& state) override {
        sleep_until(grid_.next_deadline(RefreshGrid::Clock::now()));
        if (web_paused()) {
            const double held = web_wait_for_resume();
            silence_.hold(std::chrono::duration_cast<SilentClock::Clock::duration>(
                std::chrono::duration<double, std::milli>(held)));
        }
        if (sound_ && audio_.stalled()) {
            const AudioFormat format = audio_.format();
            silence_.open(format, audio_.give_up());
            sound_ = false;
            web_audio_gave_up();
        }
        screen_.show(state);
        // A refresh that came back late (a throttled tab) shows the next frame at the first slot ahead.
        next_shown_ = grid_.deadline_if_ready(RefreshGrid::Clock::now());
        audio_.feed();
        silence_.take_until(next_shown_ + TAKEN_AHEAD);
    }

    // After a seek the frames go on from now, nothing to catch up on.
    void resume_show(std::string_view chapter) override {
        grid_.start(RefreshGrid::Clock::now());
        next_shown_ = RefreshGrid::Clock::now();
        web_show_resumed(std::string(chapter).c_str());
    }

    // The console has the page's screen again, as the terminal is there when a window closes.
    void close_display() override {
        display_open_ = false;
        web_show_state(false);
        show_console();
    }

    bool open_audio(const AudioFormat& format, AudioSource source) override {
        if (sound_) return audio_.open(format, std::move(source));
        silence_.open(format, std::move(source));
        return true;
    }
    void close_audio() override {
        audio_.close();
        silence_.close();
    }
    // One thread: the output's requests come only while the program waits for the browser.
    void lock_audio() override {}
    void unlock_audio() override {}
    // The sound heard when the frame being drawn will show (before the display opens: now), less
    // the delay the user gave for an output that hides its own.
    std::uint64_t audio_frames_heard() override {
        const auto moment = (display_open_ ? next_shown_ : RefreshGrid::Clock::now()) - audio_delay_;
        return sound_ ? audio_.frames_heard_at(moment) : silence_.frames_heard_at(moment);
    }

private:
    bool sound_;  // false: a machine without sound, or no sound output: the silent clock instead of WebAudio
    SilentClock silence_;
    std::chrono::milliseconds audio_delay_;
    bool display_open_ = false;
    RefreshGrid::Clock::time_point next_shown_;
    RefreshGrid grid_;
    PageScreen screen_;
    WebAudio audio_;
};

class PageBench final : public LockstepBackend {
public:
    void open_display() override {
        last_turn_ = RefreshGrid::Clock::now();
        web_show_state(true);
    }

    void present(const VgaState& state) override {
        sound_.render_refresh();
        const auto now = RefreshGrid::Clock::now();
        if (std::chrono::duration<double>(now - last_turn_).count() < TURN_SECONDS) return;
        screen_.show(state);
        emscripten_sleep(0);
        last_turn_ = RefreshGrid::Clock::now();
    }

    void close_display() override {
        web_show_state(false);
        show_console();
    }

private:
    PageScreen screen_;
    RefreshGrid::Clock::time_point last_turn_;
};

}  // namespace

namespace {

// Whether the page's seek keys and bars are the show's (a program with chapters).
bool page_seeks = false;

}  // namespace

std::unique_ptr<Backend> make_backend(const MachineOptions& options) {
    page_seeks = options.seek_keys;
    if (!options.record_file.empty())
        throw std::runtime_error("no recordings in the browser: the page has no files to write");
    if (options.backend == BackendKind::headless) return std::make_unique<PageBench>();
    return std::make_unique<PageBackend>(options);
}

}  // namespace pc

// A seek of the page's keys or bars (kind as pc::SeekKind counts, frame for a seek to a frame):
// true when the show takes it, false when the program has no chapters or no show is on.
extern "C" EMSCRIPTEN_KEEPALIVE bool web_seek(int kind, unsigned frame) {
    if (!pc::page_seeks || !pc::display_is_open() || kind < 0 || kind > static_cast<int>(pc::SeekKind::to_frame))
        return false;
    pc::request_seek(static_cast<pc::SeekKind>(kind), frame);
    return true;
}

// The number of the refresh to come, for the page's scrub bar.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned web_frame_number() { return pc::frame_number(); }

// A key event of the page: true when it is the PC's (the page then leaves it alone). While the
// display is open it reaches the virtual keyboard; otherwise a press types at the console.
extern "C" EMSCRIPTEN_KEEPALIVE bool web_key(const char* code, const char* key, bool control, bool down) {
    const pc::PageKey pc_key = pc::page_key(code, key, control);
    if (pc::display_is_open()) {
        if (pc_key.scan_code == 0) return false;
        pc::key_event(down ? pc_key.scan_code : static_cast<std::uint8_t>(pc_key.scan_code | pc::SCAN_RELEASE),
                      down ? pc_key.character : 0);
        return true;
    }
    if (!down) return pc_key.scan_code != 0;
    constexpr int CONTROL_D = 4;
    if (pc_key.character == CONTROL_D)
        pc::console_type(pc::CONSOLE_END_OF_INPUT);
    else if (pc_key.character != 0)
        pc::console_type(pc_key.character);
    return pc_key.scan_code != 0;
}
