// The SDL window backend: frames presented on a 70 Hz wall-clock grid at 4:3 (whole-number
// prescale, then smooth scaling), window keys as set-1 scan codes, Alt+Enter full screen, F12
// screenshots, the close button as Escape held, and the SDL sound device.
#include "platform/sdl/window_backend.h"

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/png_file.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/refresh_grid.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_subsystem.h"
#include "platform/sdl/window_geometry.h"
#include "platform/sdl/window_keys.h"

#include <SDL.h>

#include <cstdio>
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
constexpr std::uint8_t RELEASE = 0x80;

std::runtime_error no_display(const std::string& what) {
    return std::runtime_error("no display: " + what + "; use --record FILE or --headless");
}

std::string sdl_error() { return std::string(" (") + SDL_GetError() + ")"; }

// Where no window system answers, SDL falls back on a video driver that shows nothing; only a
// driver named on purpose (SDL_VIDEODRIVER) may do that.
bool shows_nothing_unasked() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return invisible && !SDL_GetHint(SDL_HINT_VIDEODRIVER);
}

// The first shot-NNNN.png in the current folder that does not exist yet.
std::string next_screenshot_name() {
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "shot-%04d.png", number);
        std::error_code error;
        if (!std::filesystem::exists(name, error)) return name;
    }
}

// True when OpenGL is drawn by the processor (Mesa's llvmpipe or softpipe, as under Xvfb or in
// virtual machines): SDL's OpenGL renderer then costs a whole core at 70 Hz, ten times what its
// software renderer costs. Asked of a hidden window, before the real one exists.
bool opengl_draws_on_the_processor() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return false;
    bool on_processor = false;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned GL_RENDERER_NAME = 0x1F01;
        const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const auto* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME)) : nullptr;
        on_processor = name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"));
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return on_processor;
}

// Unless the user named a renderer: SDL's software renderer on a plain window framebuffer where
// OpenGL would be drawn by the processor anyway.
void choose_renderer() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || !opengl_draws_on_the_processor()) return;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

class WindowBackend final : public Backend {
public:
    // Nothing of the window yet: the text phase may play sound without any display.
    explicit WindowBackend(const MachineOptions& options) : options_(options) {}

    ~WindowBackend() override {
        audio_.close();
        close_display();
    }

    void open_display() override {
        if (!start_sdl_subsystem(SDL_INIT_VIDEO)) throw no_display("cannot reach a window system" + sdl_error());
        video_started_ = true;
        if (shows_nothing_unasked()) {
            close_display();
            throw no_display("no window system answers");
        }
        choose_renderer();
        const int scale = options_.scale > 0 ? options_.scale : desktop_scale();
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                                   240 * scale, flags);
        if (!window_) throw no_display("cannot open a window" + sdl_error());
        watch_display_connection(window_);
        // No vsync: the grid paces the refreshes (a display's own rate need not be 70 Hz).
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) {
            close_display();
            throw no_display("cannot draw in the window" + sdl_error());
        }
        if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
        grid_.start(RefreshGrid::Clock::now());
        end_if_display_lost();
    }

    void present(const VgaState& state) override {
        if (!window_) return;
        render_frame(state);
        draw();
        std::this_thread::sleep_until(grid_.next_deadline(RefreshGrid::Clock::now()));
        SDL_RenderPresent(renderer_);
        pump_events();
        end_if_display_lost();
    }

    // After the window system has gone, SDL's video objects are left as they are: freeing them
    // would talk to a connection that no longer exists.
    void close_display() override {
        if (!display_connection_lost()) {
            if (picture_) SDL_DestroyTexture(picture_);
            if (renderer_) SDL_DestroyRenderer(renderer_);
            if (window_) SDL_DestroyWindow(window_);
            if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        picture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        video_started_ = false;
    }

    bool open_audio(const AudioFormat& format, AudioSource source) override {
        return audio_.open(format, std::move(source));
    }
    void close_audio() override { audio_.close(); }
    void lock_audio() override { audio_.lock(); }
    void unlock_audio() override { audio_.unlock(); }
    std::uint64_t audio_frames_heard() override { return audio_.frames_heard(); }

private:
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

    // The frame as the display shows it, at its native size.
    void render_frame(const VgaState& state) {
        const DisplaySize size = display_size(state);
        if (size.width != native_size_.width || size.height != native_size_.height) {
            native_size_ = size;
            frame_.assign(static_cast<std::size_t>(size.width * size.height), 0);
            scaler_ready_ = false;
        }
        render_display(state, frame_);
    }

    // The picture scaled into the 4:3 rectangle of the window, black bars around it.
    void draw() {
        int output_width = 0, output_height = 0;
        SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
        const PictureRect rect = picture_rect(output_width, output_height);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        if (scale_picture(rect)) {
            clear_bars(rect, output_width, output_height);
            const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
            SDL_RenderCopy(renderer_, picture_, nullptr, &target);
        } else {
            SDL_RenderClear(renderer_);
        }
        SDL_RenderFlush(renderer_);
    }

    // Black where the picture does not reach: left and right, or above and below.
    void clear_bars(const PictureRect& rect, int output_width, int output_height) {
        const SDL_Rect bars[2] = {
            rect.width < output_width ? SDL_Rect{0, 0, rect.x, output_height} : SDL_Rect{0, 0, output_width, rect.y},
            rect.width < output_width
                ? SDL_Rect{rect.x + rect.width, 0, output_width - rect.x - rect.width, output_height}
                : SDL_Rect{0, rect.y + rect.height, output_width, output_height - rect.y - rect.height}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    }

    // Scales the native frame into the picture texture, made anew when the rectangle or the
    // native size changes.
    bool scale_picture(const PictureRect& rect) {
        if (rect.width <= 0 || rect.height <= 0) return false;
        if (rect.width != picture_width_ || rect.height != picture_height_ || !picture_) {
            if (picture_) SDL_DestroyTexture(picture_);
            picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, rect.width,
                                         rect.height);
            picture_width_ = rect.width;
            picture_height_ = rect.height;
            scaler_ready_ = false;
        }
        if (!picture_) return false;
        if (!scaler_ready_) {
            const int factor = nearest_prescale(native_size_.width, native_size_.height, rect.width, rect.height);
            scaler_.configure(native_size_.width, native_size_.height, factor, rect.width, rect.height);
            scaler_ready_ = true;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return false;
        scaler_.scale(frame_, static_cast<std::uint32_t*>(pixels), pitch / 4);
        SDL_UnlockTexture(picture_);
        return true;
    }

    void pump_events() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT: close_as_escape(); break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_as_escape();
                break;
            case SDL_KEYDOWN: key_down(event.key.keysym, event.key.repeat != 0); break;
            case SDL_KEYUP: key_up(event.key.keysym); break;
            default: break;
            }
        }
    }

    // Closing the window puts Escape down for good: no later key reaches the program.
    void close_as_escape() {
        if (closed_) return;
        closed_ = true;
        key_event(SCAN_ESCAPE, ESCAPE_CHARACTER);
    }

    static bool is_enter(SDL_Scancode key) { return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER; }

    // Keys held down repeat, as a PC keyboard's do; the host's keys act once per press.
    void key_down(const SDL_Keysym& key, bool repeat) {
        if (closed_) return;
        if (is_enter(key.scancode) && (key.mod & KMOD_ALT) != 0) {
            enter_held_by_host_ = true;
            if (!repeat) toggle_fullscreen();
            return;
        }
        if (key.scancode == SDL_SCANCODE_F12) {
            if (!repeat) save_png(next_screenshot_name());
            return;
        }
        const PcKey pc = pc_key(key.scancode, key.mod);
        if (pc.scan_code != 0) key_event(pc.scan_code, pc.character);
    }

    void key_up(const SDL_Keysym& key) {
        if (closed_ || key.scancode == SDL_SCANCODE_F12) return;
        if (is_enter(key.scancode) && enter_held_by_host_) {
            enter_held_by_host_ = false;
            return;
        }
        const PcKey pc = pc_key(key.scancode, key.mod);
        if (pc.scan_code != 0) key_event(static_cast<std::uint8_t>(pc.scan_code | RELEASE), 0);
    }

    void toggle_fullscreen() {
        const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
    }

    void save_png(const std::string& file) {
        if (frame_.empty() || !write_png(file, native_size_.width, native_size_.height, frame_))
            std::fprintf(stderr, "cannot write the screenshot %s\n", file.c_str());
    }

    MachineOptions options_;
    bool video_started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
    int picture_width_ = 0;
    int picture_height_ = 0;
    DisplaySize native_size_{0, 0};
    std::vector<std::uint32_t> frame_;  // the last frame at its native size
    PictureScaler scaler_;
    bool scaler_ready_ = false;
    RefreshGrid grid_;
    bool closed_ = false;
    bool enter_held_by_host_ = false;
    SdlAudio audio_;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const MachineOptions& options) {
    return std::make_unique<WindowBackend>(options);
}

}  // namespace pc
