// The window backend on a real (virtual) X display: the window's shape, keys and the keys the
// host keeps, screenshots, the close button, the 70 Hz pacing and the sound device.
#include "platform/audio.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/sdl/renderer_probe.h"
#include "platform/seeking.h"
#include "platform/stderr_message.h"
#include "platform/vga.h"
#include "tests/support/only_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class WindowBackend : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        folder_ = std::filesystem::temp_directory_path() / ("window-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        old_folder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        // Shots that leave the current folder go to this test's own home, never the user's.
        ::setenv("HOME", (folder_ / "home").c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_PICTURES_DIR");
    }
    void TearDown() override {
        pc::stop_machine();
        if (folder_.empty()) return;
        std::filesystem::current_path(old_folder_);
        std::filesystem::remove_all(folder_);
    }

    static void start(int scale, bool fullscreen = false) {
        pc::MachineOptions options;
        options.scale = scale;
        options.fullscreen = fullscreen;
        pc::start_machine(options);
        pc::open_display();
        pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
        pc::idle();
    }

    static void push_key(Uint32 type, SDL_Scancode key, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.repeat = repeat ? 1 : 0;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = key;
        event.key.keysym.sym = SDL_GetKeyFromScancode(key);
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }

    static std::uint8_t port_after_refresh() {
        pc::idle();
        return pc::in_port(pc::KEYBOARD_DATA_PORT);
    }

    // Width and height from a PNG file's header; (0, 0) when there is none.
    static std::pair<int, int> png_size(const char* name) {
        std::ifstream png(name, std::ios::binary);
        unsigned char header[24] = {};
        if (!png.read(reinterpret_cast<char*>(header), sizeof header)) return {0, 0};
        const int width = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
        const int height = header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
        return {width, height};
    }

    std::filesystem::path folder_;
    std::filesystem::path old_folder_;
};

TEST_F(WindowBackend, OpensA4To3WindowAtTheChosenScale) {
    start(2);
    SDL_Window* shown = only_window();
    ASSERT_NE(shown, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSize(shown, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_NE(SDL_GetWindowFlags(shown) & SDL_WINDOW_RESIZABLE, 0u);
    // A window of another shape still shows frames (with bars) and keeps going.
    SDL_SetWindowSize(shown, 900, 500);
    for (int i = 0; i < 3; ++i) pc::idle();
}

TEST_F(WindowBackend, OpensFullScreenWhenAsked) {
    start(1, true);
    EXPECT_NE(SDL_GetWindowFlags(only_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    pc::idle();
}

TEST_F(WindowBackend, KeysReachThePortAsSet1CodesAndTheHostKeysDoNot) {
    start(1);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_A);
    EXPECT_EQ(port_after_refresh(), 0x1E);
    EXPECT_TRUE(pc::key_waiting());
    push_key(SDL_KEYUP, SDL_SCANCODE_A);
    EXPECT_EQ(port_after_refresh(), 0x9E);

    // Alt+Enter goes to full screen and back; neither Enter event reaches the program.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, true);  // held: toggles once
    EXPECT_EQ(port_after_refresh(), 0x9E);
    EXPECT_NE(SDL_GetWindowFlags(only_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    push_key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_EQ(port_after_refresh(), 0x9E);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_RALT);
    push_key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    EXPECT_EQ(port_after_refresh(), 0x9E);
    EXPECT_EQ(SDL_GetWindowFlags(only_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    // Enter alone is the program's, and so are the repeats of a key held down.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(port_after_refresh(), pc::SCAN_ENTER);
    push_key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_NONE, true);
    EXPECT_EQ(port_after_refresh(), pc::SCAN_ENTER);
}

// A terminal on standard input while it lives, as for a program started from one.
class TerminalOnInput {
public:
    TerminalOnInput() : saved_(::dup(STDIN_FILENO)), controller_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0) return;
        const int terminal = ::open(::ptsname(controller_), O_RDWR | O_NOCTTY);
        if (terminal < 0) return;
        ::dup2(terminal, STDIN_FILENO);
        ::close(terminal);
    }
    TerminalOnInput(const TerminalOnInput&) = delete;
    TerminalOnInput& operator=(const TerminalOnInput&) = delete;
    ~TerminalOnInput() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
        if (controller_ >= 0) ::close(controller_);
    }

private:
    int saved_;
    int controller_;
};

// F12 shots are 4:3 at the whole scale of the picture in the window, in the current folder when
// started from a terminal, each named on stderr.
TEST_F(WindowBackend, F12SavesTheShownFrameAt4To3AndNeverOverwrites) {
    const TerminalOnInput terminal;
    ASSERT_TRUE(::isatty(STDIN_FILENO));
    start(2);
    { std::ofstream("shot-0001.png") << "earlier"; }
    pc::graphics_memory()[0] = 15;
    pc::idle();
    testing::internal::CaptureStderr();
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F12);
    push_key(SDL_KEYUP, SDL_SCANCODE_F12);
    EXPECT_EQ(port_after_refresh(), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, pc::program_name() + ": screenshot written to " + (folder_ / "shot-0002.png").string() + "\n");
    SDL_SetWindowSize(only_window(), 1300, 980);  // the picture: 1300 x 975, four times 320 x 240
    pc::idle();
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F12);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F12, KMOD_NONE, true);  // held: still one shot
    pc::idle();

    EXPECT_FALSE(std::filesystem::exists("shot-0004.png"));
    std::ifstream earlier("shot-0001.png");
    std::string text;
    earlier >> text;
    EXPECT_EQ(text, "earlier");
    EXPECT_EQ(png_size("shot-0002.png"), std::make_pair(640, 480));
    EXPECT_EQ(png_size("shot-0003.png"), std::make_pair(1280, 960));
}

// Without a terminal (a start from the desktop's menu), shots go to the Glasswander folder of the
// pictures folder that user-dirs.dirs names, made when needed.
TEST_F(WindowBackend, F12WithoutATerminalSavesIntoThePicturesFolder) {
    if (::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO) || ::isatty(STDERR_FILENO))
        GTEST_SKIP() << "run from a terminal";
    std::filesystem::create_directories(folder_ / "home" / ".config");
    std::ofstream(folder_ / "home" / ".config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    start(1);
    testing::internal::CaptureStderr();
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F12);
    push_key(SDL_KEYUP, SDL_SCANCODE_F12);
    pc::idle();
    const std::filesystem::path shot = folder_ / "home" / "Bilder" / "Glasswander" / "shot-0001.png";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              pc::program_name() + ": screenshot written to " + shot.string() + "\n");
    EXPECT_EQ(png_size(shot.c_str()), std::make_pair(320, 240));
    EXPECT_FALSE(std::filesystem::exists("shot-0001.png"));
}

// The probe's answer is taken when it has come, never waited for: while the child asks there is
// none; then the answer (llvmpipe here: the processor draws), and the probe is done.
TEST(RendererProbe, AnswersWhenAskedAgainWithoutBeingWaitedFor) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    pc::RendererProbe probe;
    probe.start();
    ASSERT_TRUE(probe.asking());
    std::optional<bool> answer;
    while (!(answer = probe.gpu_draws_if_answered())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(probe.asking());
    EXPECT_EQ(probe.gpu_draws_if_answered(), answer);
    EXPECT_FALSE(*answer) << "Xvfb's OpenGL is drawn by the processor";
}

TEST_F(WindowBackend, ScheduledShotsAreWrittenAsHeadlessWritesThem) {
    { std::ofstream("frame.png") << "earlier"; }
    pc::MachineOptions options;
    options.scale = 1;
    options.shots = {{3, "frame.png"}, {4, "wide.png"}};
    options.shot_scale = 2;
    pc::start_machine(options);
    pc::open_display();
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    while (pc::frame_number() < 6) pc::idle();
    EXPECT_EQ(png_size("frame-1.png"), std::make_pair(640, 480));
    EXPECT_EQ(png_size("wide.png"), std::make_pair(640, 480));
}

// Paused, the program stands still inside its refresh and the sound source is not called. Keys
// other than the host's are dropped (their releases still reach the port); Escape resumes and
// reaches the program.
TEST_F(WindowBackend, PauseHoldsTheProgramAndTheSoundUntilResumed) {
    start(1);
    std::atomic<std::uint64_t> fed{0};
    ASSERT_TRUE(pc::open_audio({22050, 1, 8}, [&](std::uint8_t* out, std::size_t frames) {
        std::fill(out, out + frames, 0x80);
        fed += frames;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    push_key(SDL_KEYDOWN, SDL_SCANCODE_P, KMOD_LCTRL);
    push_key(SDL_KEYUP, SDL_SCANCODE_P);  // Ctrl let go first: the release is still the host's
    const std::uint32_t frame = pc::frame_number();
    std::uint64_t fed_early = 0, fed_late = 0, heard_early = 0, heard_late = 0;
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        fed_early = fed;
        heard_early = pc::audio_frames_heard();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        fed_late = fed;
        heard_late = pc::audio_frames_heard();
        push_key(SDL_KEYDOWN, SDL_SCANCODE_A);
        push_key(SDL_KEYUP, SDL_SCANCODE_A);
        push_key(SDL_KEYDOWN, SDL_SCANCODE_PAUSE);
        push_key(SDL_KEYUP, SDL_SCANCODE_PAUSE);
    });
    const Clock::time_point begin = Clock::now();
    pc::idle();
    const double held = std::chrono::duration<double>(Clock::now() - begin).count();
    other.join();
    EXPECT_GT(held, 0.3);
    EXPECT_EQ(pc::frame_number(), frame + 1);
    EXPECT_EQ(fed_late, fed_early);
    EXPECT_EQ(heard_late, heard_early);
    EXPECT_GT(heard_early, 0u);
    EXPECT_FALSE(pc::key_waiting());
    EXPECT_EQ(pc::in_port(pc::KEYBOARD_DATA_PORT), 0x9E);
    while (fed.load() == fed_late) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // resumed
    EXPECT_GE(pc::audio_frames_heard(), heard_late);

    push_key(SDL_KEYDOWN, SDL_SCANCODE_PAUSE);
    std::thread escape([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    });
    pc::idle();
    escape.join();
    EXPECT_EQ(pc::in_port(pc::KEYBOARD_DATA_PORT), pc::SCAN_ESCAPE);
    EXPECT_TRUE(pc::key_waiting());
}

TEST_F(WindowBackend, TheCloseButtonHoldsEscapeDownForGood) {
    start(1);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(only_window());
    SDL_PushEvent(&close);
    EXPECT_EQ(port_after_refresh(), pc::SCAN_ESCAPE);
    push_key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_A);
    EXPECT_EQ(port_after_refresh(), pc::SCAN_ESCAPE);
    EXPECT_EQ(port_after_refresh(), pc::SCAN_ESCAPE);
}

// The seek keys of a show with chapters, each pressed once at a frame of its own: Right jumps
// 10 s ahead, Page Down to the next chapter to begin, Page Up to the one before the chapter
// playing, Left 10 s back and Home to the start, each replaying the show from its start unseen;
// the trace holds only the frames seen, and no key ever reaches the keyboard port.
TEST_F(WindowBackend, SeekKeysMoveTheShowAndNeverReachTheProgram) {
    pc::MachineOptions options;
    options.scale = 1;
    options.seek_keys = true;
    options.trace_file = (folder_ / "trace.txt").string();
    pc::start_machine(options);
    struct Press {
        std::uint32_t frame;
        SDL_Scancode key;
    };
    const Press presses[] = {{5, SDL_SCANCODE_RIGHT},  {720, SDL_SCANCODE_PAGEDOWN}, {1005, SDL_SCANCODE_PAGEUP},
                             {10, SDL_SCANCODE_RIGHT}, {720, SDL_SCANCODE_LEFT},     {30, SDL_SCANCODE_HOME}};
    std::size_t pressed = 0;
    std::uint8_t port_seen = 0;
    bool key_seen = false;
    std::string title_after_chapter;
    const int result = pc::run_show([&] {
        pc::open_display();
        pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
        for (;;) {
            const std::uint32_t frame = pc::frame_number();
            if (frame == 0) pc::begin_chapter("one");
            if (frame == 1000) pc::begin_chapter("two");
            if (frame == 1001) title_after_chapter = SDL_GetWindowTitle(only_window());
            if (pressed == std::size(presses) && frame == 10) return 7;
            if (pressed < std::size(presses) && frame == presses[pressed].frame) {
                push_key(SDL_KEYDOWN, presses[pressed].key);
                push_key(SDL_KEYUP, presses[pressed].key);
                ++pressed;
            }
            pc::idle();
            port_seen |= pc::in_port(pc::KEYBOARD_DATA_PORT);
            key_seen = key_seen || pc::key_waiting();
        }
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(port_seen, 0) << "a seek key reached the keyboard port";
    EXPECT_FALSE(key_seen) << "a seek key reached the key buffer";
    EXPECT_EQ(title_after_chapter, "Glasswander: two");
    ASSERT_TRUE(pc::stop_machine());

    // Each run of frames seen: from, to.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    std::ifstream trace(folder_ / "trace.txt");
    for (std::uint32_t frame; trace >> frame; trace.ignore(256, '\n')) {
        if (!runs.empty() && runs.back().second + 1 == frame)
            runs.back().second = frame;
        else
            runs.push_back({frame, frame});
    }
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {0, 5},        // Right, taken while frame 5 shows: 10 s on from the next refresh
        {706, 720},    // Page Down: on to the next chapter's first frame
        {1000, 1005},  // Page Up: back to the chapter before this one
        {0, 10},       // Right
        {711, 720},    // Left: 10 s back from 721
        {21, 30},      // Home
        {0, 9},
    };
    EXPECT_EQ(runs, expected);
}

TEST_F(WindowBackend, RefreshesKeepTheir70HzGridAndSkipWhatAStallMissed) {
    start(4);
    pc::idle();
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < 70; ++i) pc::idle();
    // Never faster than the grid. That on time it is no slower (no drift) is the grid's own test,
    // on a clock of its own: here a loaded machine could make any refresh late.
    EXPECT_GT(std::chrono::duration<double>(Clock::now() - begin).count(), 0.97);

    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Clock::time_point after_stall = Clock::now();
    pc::idle();
    pc::idle();
    pc::idle();
    // No burst to catch up: three refreshes still take at least two periods.
    EXPECT_GT(std::chrono::duration<double>(Clock::now() - after_stall).count(), 2 / 70.0);
}

// SDL's video starts when the sound device opens, before the device's thread hands out its
// first sound: the X library's start then runs in a process of one thread.
TEST_F(WindowBackend, VideoStartsWithTheSoundDeviceBeforeItsFirstSound) {
    for (const bool sound : {true, false}) {
        pc::MachineOptions options;
        options.scale = 1;
        options.sound = sound;
        pc::start_machine(options);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        std::atomic<int> calls{0};
        std::atomic<bool> video_at_first_call{false};
        ASSERT_TRUE(pc::open_audio({22050, 1, 8}, [&](std::uint8_t* out, std::size_t frames) {
            if (calls++ == 0) video_at_first_call = SDL_WasInit(SDL_INIT_VIDEO) != 0;
            std::fill(out, out + frames, std::uint8_t{0x80});
        }));
        while (calls == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(video_at_first_call) << (sound ? "sound device" : "silent clock");
        pc::open_display();
        pc::idle();
        pc::stop_machine();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

// A display is named but nothing answers there: the video, started with the sound device, fails
// quietly; the sound plays, and the window's opening tells why it cannot. (Here, beside the
// window tests, for their suppression of what D-Bus keeps when a display is named.)
TEST(WindowBackendOnAnUnansweredDisplay, KeepsTheSoundAndSaysSoWhenTheWindowOpens) {
    // The environment as it was, for the window tests that run after this one.
    struct Restored {
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        Restored() {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
                const char* value = std::getenv(name);
                saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            }
        }
        ~Restored() {
            for (const auto& [name, value] : saved)
                if (value)
                    ::setenv(name.c_str(), value->c_str(), 1);
                else
                    ::unsetenv(name.c_str());
        }
    } restored;
    ::setenv("DISPLAY", ":31999", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    for (const char* driver : {"", "x11"}) {
        if (*driver)
            ::setenv("SDL_VIDEODRIVER", driver, 1);
        else
            ::unsetenv("SDL_VIDEODRIVER");
        pc::start_machine({});
        EXPECT_TRUE(pc::open_audio(
            {22050, 1, 8},
            [](std::uint8_t* out, std::size_t frames) { std::fill(out, out + frames, std::uint8_t{0x80}); }))
            << "driver '" << driver << "'";
        try {
            pc::open_display();
            ADD_FAILURE() << "a window opened on a display where nothing answers, driver '" << driver << "'";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("no display: ", 0), 0u) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
        pc::stop_machine();
    }
}

TEST_F(WindowBackend, SoundPlaysFromBeforeTheWindowOpensAndItsPositionNeverGoesBack) {
    struct Format {
        pc::AudioFormat format;
        int bytes_per_frame;
    };
    for (const Format& f : {Format{{22050, 1, 8}, 1}, Format{{44100, 2, 16}, 4}}) {
        pc::MachineOptions options;
        options.scale = 1;
        pc::start_machine(options);
        std::atomic<std::uint64_t> fed{0};
        ASSERT_TRUE(pc::open_audio(f.format, [&](std::uint8_t* out, std::size_t frames) {
            std::fill(out, out + frames * static_cast<std::size_t>(f.bytes_per_frame), 0x80);
            fed += frames;
        }));
        // A tenth of a second heard, however long the device takes to get there on a busy machine.
        std::uint64_t last = 0;
        while (last <= static_cast<std::uint64_t>(f.format.rate / 10)) {
            const std::uint64_t heard = pc::audio_frames_heard();
            ASSERT_GE(heard, last);
            ASSERT_LE(heard, fed.load());
            last = heard;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pc::open_display();  // the window opens while the sound plays on
        pc::idle();
        EXPECT_GE(pc::audio_frames_heard(), last);
        pc::stop_machine();
    }
}

}  // namespace
