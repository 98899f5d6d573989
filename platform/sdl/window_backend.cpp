// The SDL window backend: frames presented at 4:3 (whole-number prescale, then smooth scaling) on
// a 70 Hz wall-clock grid, or with vsync on the display's own refreshes where it reports a rate;
// window keys as set-1 scan codes, the host's keys (Alt+Enter full screen, F12 screenshots, Pause,
// mute, and the seek keys in a show with chapters), the close button as Escape held, and the
// sound, its position told for the moment a frame shows: the SDL device, or the silent clock of
// a machine without sound.
#include "platform/sdl/window_backend.h"

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/nearest_scaling.h"
#include "platform/pc.h"
#include "platform/present/frame_pacer.h"
#include "platform/present/window_geometry.h"
#include "platform/screenshots.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/renderer_probe.h"
#include "platform/sdl/screenshot_folder.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_subsystem.h"
#include "platform/sdl/silent_audio.h"
#include "platform/sdl/window_fullscreen.h"
#include "platform/sdl/window_keys.h"
#include "platform/sdl/window_presenter.h"
#include "platform/seeking.h"
#include "platform/stderr_message.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pc {
namespace {

constexpr std::uint8_t ESCAPE_CHARACTER = 27;

std::runtime_error no_display(const std::string& what) {
    return std::runtime_error("no display: " + what + "; use --record FILE or --headless");
}

// Whether the environment names a display the window could open on.
bool display_named() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

std::string sdl_error() { return std::string(" (") + SDL_GetError() + ")"; }

// Where no window system answers, SDL falls back on a video driver that shows nothing; only a
// driver named on purpose (SDL_VIDEODRIVER) may do that.
bool shows_nothing_unasked() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return invisible && !SDL_GetHint(SDL_HINT_VIDEODRIVER);
}

// The first shot-NNNN.png in `folder` that does not exist yet, as a whole path.
std::string next_screenshot_name(const std::filesystem::path& folder) {
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "shot-%04d.png", number);
        std::error_code error;
        if (!std::filesystem::exists(folder / name, error)) return (folder / name).string();
    }
}

std::unique_ptr<SoundDevice> make_sound_device(bool sound) {
    if (sound) return std::make_unique<SdlAudio>();
    return std::make_unique<SilentAudio>();
}

using Clock = FramePacer::Clock;

// How long the title names the chapter a seek has come to.
constexpr auto CHAPTER_IN_TITLE = std::chrono::seconds(2);

// The display's refresh period where it reports a rate; zero where it reports none (Xvfb).
std::chrono::nanoseconds refresh_period(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return {};
    return std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
}

class WindowBackend final : public Backend {
public:
    // Nothing of the window yet: the text phase may play sound without any display.
    // Unless the user named a renderer, a child process starts finding out whether a GPU draws
    // here while the text phase goes on.
    explicit WindowBackend(const MachineOptions& options)
        : options_(options),
          audio_delay_(std::chrono::milliseconds(options.audio_delay_ms)),
          sound_(make_sound_device(options.sound)) {
        if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !SDL_WasInit(SDL_INIT_VIDEO)) probe_.start();
    }

    ~WindowBackend() override {
        sound_->close();
        close_display();
    }

    void open_display() override {
        if (!video_started_ && !start_video())
            throw no_display("cannot reach a window system (" + video_failure_ + ")");
        if (shows_nothing_unasked()) {
            close_display();
            throw no_display("no window system answers");
        }
        const int scale = options_.scale > 0 ? options_.scale : desktop_scale();
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                                   240 * scale, flags);
        if (!window_) throw no_display("cannot open a window" + sdl_error());
        watch_display_connection(window_);
        if (options_.fullscreen) fullscreen_.settle_created(window_);
        const std::chrono::nanoseconds refresh_period = choose_presenter();
        if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
        pacer_.start(Clock::now(), refresh_period);
        end_if_display_lost();
    }

    void present(const VgaState& state) override {
        if (!presenter_) return;
        renderer_.render(state);
        if (probe_.asking() || gpu_wanted_) take_gpu_later();
        presenter_->draw(renderer_.picture(), renderer_.size().width, renderer_.size().height,
                         renderer_.changed_rows());
        const FramePacer::Turn turn = pacer_.next_turn(Clock::now());
        std::this_thread::sleep_until(turn.wait_until);
        if (turn.show) presenter_->show();
        pacer_.end_turn(Clock::now());
        if (!chapter_.empty() && Clock::now() >= chapter_until_) {
            chapter_.clear();
            update_title();
        }
        pump_events();
        end_if_display_lost();
        if (paused_) hold_while_paused();
    }

    // After a seek: the frames go on from now, nothing to catch up on; the title names the chapter
    // for a moment.
    void resume_show(std::string_view chapter) override {
        pacer_.resume(Clock::now());
        chapter_ = chapter;
        chapter_until_ = Clock::now() + CHAPTER_IN_TITLE;
        if (window_) update_title();
    }

    // After the window system has gone, SDL's video objects are left as they are: freeing them
    // would talk to a connection that no longer exists.
    void close_display() override {
        presenter_.reset();
        if (!display_connection_lost()) {
            if (window_) SDL_DestroyWindow(window_);
            if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        window_ = nullptr;
        video_started_ = false;
    }

    void show_message_box(const std::string& text) override {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, options_.title.c_str(), text.c_str(), nullptr);
    }

    bool open_audio(const AudioFormat& format, AudioSource source) override {
        // The video starts first, while the program has one thread only: the X library then
        // reads its input method's tables (half a megabyte, a character at a time) with the C
        // library's unlocked streams, several milliseconds sooner than once the device's thread
        // exists. A failure is told when the display opens.
        if (!video_started_ && video_failure_.empty() && display_named()) start_video();
        sound_open_ = sound_->open(format, std::move(source));
        if (sound_open_) return true;
        const std::string advice = options_.no_sound_advice.empty() ? "" : ": " + options_.no_sound_advice;
        print_message("no sound device (" + sound_->failure() + ")" + advice);
        // The window would fail next: one look at the environment says so now, in the same place.
        if (!display_named()) print_message("no display either (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return false;
    }
    void close_audio() override {
        sound_->close();
        sound_open_ = false;
    }
    void lock_audio() override { sound_->lock(); }
    void unlock_audio() override { sound_->unlock(); }
    // The sound heard while the frame being drawn is on the screen, at the middle of its 1/70 s
    // (before the window opens: now), less the delay the user gave for a device that hides its own.
    std::uint64_t audio_frames_heard() override {
        return sound_->frames_heard_at((window_ ? pacer_.next_shown() + FramePacer::FRAME_TIME / 2 : Clock::now()) -
                                       audio_delay_);
    }

private:
    // SDL's video, without any window yet; the reason it could not start is kept.
    bool start_video() {
        watch_display_connection_from_start();
        video_started_ = start_sdl_subsystem(SDL_INIT_VIDEO);
        video_failure_ = video_started_ ? "" : SDL_GetError();
        return video_started_;
    }

    // Unwinds the program to its entry, which shuts it down as after any error.
    void end_if_display_lost() {
        if (display_connection_lost())
            throw std::runtime_error("the display has gone away (the window system closed the connection)");
    }

    static int desktop_scale() {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
        return automatic_window_scale(usable.w, usable.h);
    }

    // A GPU presenter where a GPU draws (or the renderer the user named does), else the window
    // surface, kept from becoming a texture behind SDL's back so that no GL driver loads. Vsync
    // only on the GPU's way, and only where the display reports its rate: returns the refresh
    // period the frames are paced by, zero for none. The probe is not waited for: without its
    // answer yet, the window starts on the surface (see take_gpu_later).
    std::chrono::nanoseconds choose_presenter() {
        const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        const bool gpu = named ? std::strcmp(named, "software") != 0 : probe_.gpu_draws_if_answered().value_or(false);
        presenter_.reset();
        const std::chrono::nanoseconds period = refresh_period(window_);
        if (gpu) presenter_ = make_gpu_presenter(window_, period.count() > 0);
        if (presenter_) return period;
        if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        presenter_ = make_surface_presenter(window_);
        return {};
    }

    // The probe's answer when it comes after the window opened. Where a GPU draws, the GPU's way
    // is taken at the first frame that is black all over: an OpenGL window is a new X window,
    // and its remaking shows nothing there.
    void take_gpu_later() {
        if (probe_.asking()) gpu_wanted_ = probe_.gpu_draws_if_answered().value_or(false);
        const std::span<const std::uint32_t> frame = renderer_.picture();
        if (!gpu_wanted_ || std::any_of(frame.begin(), frame.end(), [](std::uint32_t pixel) { return pixel != 0; }))
            return;
        gpu_wanted_ = false;
        pacer_.start(Clock::now(), choose_presenter());
    }

    void pump_events() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle_event(event);
    }

    void handle_event(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT: close_as_escape(); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_as_escape();
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                redraw_ = true;
            break;
        case SDL_KEYDOWN: key_down(event.key.keysym, event.key.repeat != 0); break;
        case SDL_KEYUP: key_up(event.key.keysym); break;
        default: break;
        }
    }

    // The program stands still inside this refresh while paused. The window still answers: the
    // host's keys, Escape and the close button (both resume first), and a redraw of the frame
    // when the window is uncovered or resized. The refreshes start again from the resumption.
    void hold_while_paused() {
        while (paused_) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 100)) {
                handle_event(event);
                pump_events();
            }
            end_if_display_lost();
            if (paused_ && redraw_) {
                presenter_->draw(renderer_.picture(), renderer_.size().width, renderer_.size().height);
                presenter_->show();
                redraw_ = false;
            }
        }
        pacer_.resume(Clock::now());
    }

    // Closing the window puts Escape down for good: no later key reaches the program.
    void close_as_escape() {
        if (closed_) return;
        if (paused_) toggle_pause();
        closed_ = true;
        key_event(SCAN_ESCAPE, ESCAPE_CHARACTER);
    }

    // Keys held down repeat, as a PC keyboard's do; the host's keys act once per press, and
    // neither their press nor their release reaches the program. While paused only Escape is
    // the program's (it resumes, then ends the show); releases always reach the port, so that
    // no key stays down for the program.
    void key_down(const SDL_Keysym& key, bool repeat) {
        if (closed_) return;
        const HostKey host = host_key(key.scancode, key.mod, options_.seek_keys);
        if (host != HostKey::none) {
            held_by_host_.set(key.scancode);
            if (!repeat) host_key_pressed(host);
            return;
        }
        if (paused_) {
            if (key.scancode != SDL_SCANCODE_ESCAPE) return;
            toggle_pause();
        }
        const PcKey pc = pc_key(key.scancode, key.mod);
        if (pc.scan_code != 0) key_event(pc.scan_code, pc.character);
    }

    void key_up(const SDL_Keysym& key) {
        if (closed_) return;
        if (held_by_host_.test(key.scancode)) {
            held_by_host_.reset(key.scancode);
            return;
        }
        const PcKey pc = pc_key(key.scancode, key.mod);
        if (pc.scan_code != 0) key_event(static_cast<std::uint8_t>(pc.scan_code | SCAN_RELEASE), 0);
    }

    void host_key_pressed(HostKey host) {
        switch (host) {
        case HostKey::fullscreen: toggle_fullscreen(); break;
        case HostKey::screenshot: save_screenshot(); break;
        case HostKey::pause: toggle_pause(); break;
        case HostKey::mute:
            if (!sound_open_) break;  // nothing to mute; the key is the window's all the same
            muted_ = !muted_;
            sound_->set_muted(muted_);
            update_title();
            break;
        case HostKey::seek_back: seek(SeekKind::back); break;
        case HostKey::seek_ahead: seek(SeekKind::ahead); break;
        case HostKey::previous_chapter: seek(SeekKind::previous_chapter); break;
        case HostKey::next_chapter: seek(SeekKind::next_chapter); break;
        case HostKey::seek_start: seek(SeekKind::start); break;
        case HostKey::none: break;
        }
    }

    // The machine makes the jump at the next refresh; a paused show goes on for it.
    void seek(SeekKind kind) {
        request_seek(kind);
        if (paused_) toggle_pause();
    }

    void toggle_fullscreen() {
        const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        fullscreen_.set(window_, !fullscreen);
        SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
        redraw_ = true;
    }

    // Picture and sound stop together; the music position holds until both go on.
    void toggle_pause() {
        paused_ = !paused_;
        sound_->set_paused(paused_);
        update_title();
    }

    void update_title() {
        SDL_SetWindowTitle(window_, window_title(options_.title, paused_, muted_, chapter_).c_str());
    }

    // The frame shown, at 4:3 and the whole scale of the picture in the window, into the
    // current folder from a terminal, else into the desktop's pictures folder.
    void save_screenshot() {
        if (renderer_.picture().empty()) return;
        int output_width = 0, output_height = 0;
        SDL_GetWindowSizeInPixels(window_, &output_width, &output_height);
        const int scale = whole_picture_scale(output_width, output_height);
        const DisplaySize size{320 * scale, 240 * scale};
        std::vector<std::uint32_t> shot(static_cast<std::size_t>(size.width * size.height));
        scale_nearest(renderer_.picture(), renderer_.size().width, renderer_.size().height, shot, size.width,
                      size.height);
        const std::filesystem::path folder = screenshot_folder(shots_in_current_folder());
        std::error_code error;
        std::filesystem::create_directories(folder, error);  // a failure is told when the shot is not written
        write_frame_shot(shot, size, 1, next_screenshot_name(folder));
    }

    MachineOptions options_;
    bool video_started_ = false;
    std::string video_failure_;  // why SDL's video did not start, empty while it has not failed
    std::chrono::milliseconds audio_delay_;
    RendererProbe probe_;
    bool gpu_wanted_ = false;  // the probe answered "GPU" after the window opened on the surface
    SDL_Window* window_ = nullptr;
    WindowFullscreen fullscreen_;
    std::unique_ptr<WindowPresenter> presenter_;
    FrameRenderer renderer_;  // the last frame at its native size
    FramePacer pacer_;
    std::string chapter_;  // named in the title until chapter_until_
    Clock::time_point chapter_until_{};
    bool closed_ = false;
    bool paused_ = false;
    bool muted_ = false;
    bool redraw_ = false;
    std::bitset<SDL_NUM_SCANCODES> held_by_host_;
    std::unique_ptr<SoundDevice> sound_;
    bool sound_open_ = false;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const MachineOptions& options) {
    return std::make_unique<WindowBackend>(options);
}

}  // namespace pc
