// The scene timeline, frame by frame: the pictures with their palettes, the wipes, the flash, the
// scenes in their order, the silhouette, the closing text and its fade, the hold, and Escape.
#include "demo/control/timeline.h"
#include "demo/video/block_font.h"
#include "demo/video/frame.h"
#include "demo/video/quit.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "tests/demo/support/fixture_archive.h"
#include "tests/demo/support/scripted_player.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct SeenFrame {
    std::string step;
    std::uint32_t screen_crc;
    std::array<std::uint8_t, 768> dac;
};

struct TimelineRun {
    std::vector<SeenFrame> frames;
    std::map<std::string, std::vector<std::uint8_t>> first_screen;  // of each step
    std::map<std::string, std::uint32_t> first_frame;
    std::optional<DemoExit::Message> exit;

    std::vector<std::string> steps() const {
        std::vector<std::string> order;
        for (const SeenFrame& frame : frames)
            if (order.empty() || order.back() != frame.step) order.push_back(frame.step);
        return order;
    }
    int count(const std::string& step) const {
        return static_cast<int>(
            std::count_if(frames.begin(), frames.end(), [&](const SeenFrame& f) { return f.step == step; }));
    }
    const SeenFrame& last_of(const std::string& step) const {
        return *std::find_if(frames.rbegin(), frames.rend(), [&](const SeenFrame& f) { return f.step == step; });
    }
};

std::uint32_t crc_of(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

std::vector<std::uint8_t> fixture_image(int k) {
    std::vector<std::uint8_t> image(FRAME_SIZE);
    for (int p = 0; p < static_cast<int>(FRAME_SIZE); ++p) image[p] = fixture_image_byte(k, p);
    return image;
}

std::array<std::uint8_t, 768> fixture_palette(int k) {
    std::array<std::uint8_t, 768> palette{};
    for (int i = 0; i < 768; ++i) palette[i] = fixture_palette_byte(k, i);
    return palette;
}

class Timeline : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("timeline_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        write_fixture_archive("vorn");
    }
    void TearDown() override {
        pc::stop_machine();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    // Plays the timeline headless with one order every 64 frames (a row a frame) in both modules.
    TimelineRun play(std::vector<pc::ScheduledKey> keys = {}, const char* failing_module = nullptr) {
        pc::MachineOptions options;
        options.backend = pc::BackendKind::headless;
        options.trace_file = "/dev/null";
        options.keys = std::move(keys);
        pc::start_machine(options);
        script_music(steady_music(64));
        if (failing_module) fail_module_load(failing_module);
        back_buffer.fill(0);
        picture_buffer.storage.fill(0);
        TimelineRun run;
        pc::set_trace_label([&run] {
            const pc::VgaState& vga = pc::vga();
            const std::string step(timeline_step());
            if (!run.first_screen.count(step)) {
                run.first_screen[step].assign(vga.graphics_memory.begin(), vga.graphics_memory.begin() + FRAME_SIZE);
                run.first_frame[step] = pc::frame_number();
            }
            run.frames.push_back({step, pc::display_memory_crc(vga), vga.dac});
            return pc::TraceLabel{};
        });
        pc::out_port(pc::PIC_MASK_PORT, pc::PIC_KEYBOARD_LINE);
        pc::open_display();
        pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
        try {
            run_timeline();
        } catch (const DemoExit& exit) {
            run.exit = exit.message;
        }
        return run;
    }

    std::filesystem::path folder_, previous_;
};

TEST_F(Timeline, ShowsEveryStepInOrderWithWhatEachStepFinds) {
    const TimelineRun run = play();
    ASSERT_EQ(run.exit, DemoExit::Message::end);
    const std::vector<std::string> expected_steps = {
        "picture_0",   "wipe_out",         "wipe_in",          "picture_1",        "flash",
        "picture_2",   "plasma_credits_1", "plasma_credits_2", "plasma_credits_3", "pause",
        "volume_ramp", "texture_tunnel",   "dissolve_clear",   "dissolve_reveal",  "bouncing_lens",
        "dot_logo",    "rotozoom",         "greetings",        "closing_fade",     "final_hold"};
    EXPECT_EQ(run.steps(), expected_steps);
    EXPECT_EQ(run.count("wipe_out"), 100);
    EXPECT_EQ(run.count("wipe_in"), 20);
    EXPECT_EQ(run.count("pause"), 105);
    EXPECT_EQ(run.count("volume_ramp"), 63);
    EXPECT_EQ(run.count("closing_fade"), 63);
    EXPECT_EQ(run.count("final_hold"), 210);

    // Picture 0 with its palette, then the wipe-out two rows a frame from the top.
    EXPECT_EQ(run.first_screen.at("picture_0"), fixture_image(0));
    EXPECT_EQ(run.frames[0].dac, fixture_palette(0));
    const std::uint32_t wipe_start = run.first_frame.at("wipe_out");
    std::vector<std::uint8_t> wiped = fixture_image(0);
    for (int k = 1; k <= 100; ++k) {
        std::fill_n(wiped.begin(), 640 * k, 0);
        ASSERT_EQ(run.frames[wipe_start + k - 1].screen_crc, crc_of(wiped)) << k;
    }
    // Black under picture 1's palette, then the wipe-in ten rows a frame.
    EXPECT_EQ(run.first_screen.at("wipe_in"), std::vector<std::uint8_t>(FRAME_SIZE, 0));
    EXPECT_EQ(run.frames[run.first_frame.at("wipe_in")].dac, fixture_palette(1));
    EXPECT_EQ(run.first_screen.at("picture_1"), fixture_image(1));
    // One frame of colour 255 in picture 1's palette, then picture 2.
    EXPECT_EQ(run.last_of("flash").screen_crc, crc_of(std::vector<std::uint8_t>(FRAME_SIZE, 255)));
    EXPECT_EQ(run.last_of("flash").dac, fixture_palette(1));
    EXPECT_EQ(run.first_screen.at("picture_2"), fixture_image(2));
    EXPECT_EQ(run.frames[run.first_frame.at("picture_2")].dac, fixture_palette(2));

    // The silhouette of picture 4 is on the Screen when the rotozoom's first frame shows.
    std::vector<std::uint8_t> silhouette = fixture_image(4);
    for (std::uint8_t& pixel : silhouette) pixel = pixel != 0 ? 29 : 0;
    EXPECT_EQ(run.first_screen.at("rotozoom"), silhouette);

    // The closing text in the font's greys on a background that fades from white to (1, 1, 1).
    FrameStorage text{};
    draw_text_block(text, 9600, CLOSING_TEXT, 8);
    EXPECT_TRUE(std::equal(text.begin(), text.end(), run.first_screen.at("closing_fade").begin()));
    const auto& fade_start = run.frames[run.first_frame.at("closing_fade")].dac;
    EXPECT_EQ((std::array{fade_start[0], fade_start[1], fade_start[2]}), (std::array<std::uint8_t, 3>{63, 63, 63}));
    EXPECT_TRUE(std::equal(FONT_PALETTE.begin() + 3, FONT_PALETTE.end(), fade_start.begin() + 3));
    for (const auto& dac : {run.last_of("closing_fade").dac, run.last_of("final_hold").dac})
        EXPECT_EQ((std::array{dac[0], dac[1], dac[2]}), (std::array<std::uint8_t, 3>{1, 1, 1}));

    // The volume: the ramp 0..62 after the module change, the fade 63..1 at the end.
    const ScriptedPlayerLog& log = scripted_player_log();
    EXPECT_EQ(log.modules_loaded, std::vector<std::string>{"ix"});
    std::vector<unsigned> volumes;
    for (unsigned v = 0; v <= 62; ++v) volumes.push_back(v);
    for (unsigned v = 63; v >= 1; --v) volumes.push_back(v);
    EXPECT_EQ(log.volumes, volumes);
}

TEST_F(Timeline, EscapeEndsTheDemoAtTheNextTest) {
    const TimelineRun full = play();
    struct Case {
        const char* held_from_step;
        int frames_into_it;
        const char* last_step;    // the step of the last frame shown
        int frames_of_last_step;  // how many frames of it were shown; 0: up to the press
    };
    const Case cases[] = {
        {"picture_0", 10, "picture_0", 0},   // a wait for the music tests every pass
        {"wipe_out", 5, "wipe_in", 20},      // the wipes test nothing; the wait after them does
        {"pause", 50, "texture_tunnel", 1},  // nor the pause and the ramp: the tunnel's first frame
        {"volume_ramp", 3, "texture_tunnel", 1}, {"final_hold", 100, "final_hold", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held_from_step);
        const std::uint32_t press = full.first_frame.at(c.held_from_step) + c.frames_into_it;
        const TimelineRun run = play({{press, pc::SCAN_ESCAPE, 27}});
        ASSERT_EQ(run.exit, DemoExit::Message::end);
        EXPECT_EQ(run.frames.back().step, c.last_step);
        if (c.frames_of_last_step == 0)
            EXPECT_EQ(run.frames.size(), press + 1);
        else
            EXPECT_EQ(run.count(c.last_step), c.frames_of_last_step);
    }
}

TEST_F(Timeline, SecondModuleThatDoesNotLoadEndsWithTheLoadingError) {
    const TimelineRun run = play({}, "ix");
    EXPECT_EQ(run.exit, DemoExit::Message::sound_file_error);
    EXPECT_EQ(run.frames.back().step, "pause");
}

}  // namespace
