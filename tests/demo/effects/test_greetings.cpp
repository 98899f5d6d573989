// Rippling title and greetings: the title's picture and palette, the greetings text's layout,
// the fade-in of the first 32 frames and the greetings stepping down one line at a time.
#include "demo/effects/greetings.h"

#include "demo/data/cue_sheet.h"
#include "demo/data/ripple_picture.h"
#include "demo/video/quit.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "tests/demo/support/headless_machine.h"
#include "tests/demo/support/scripted_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string_view line_of(std::size_t k) { return {GREETINGS_TEXT.data() + 16 * k, 16}; }

TEST(GreetingsTables, WaveMirrorsAndPositionsStepFourRows) {
    for (std::size_t k = 0; k < 32; ++k) EXPECT_EQ(RIPPLE_WAVE[32 + k], 10 - RIPPLE_WAVE[k]) << k;
    EXPECT_EQ(SCROLL_POSITIONS.front(), 16000);
    EXPECT_EQ(SCROLL_POSITIONS.back(), 320 * 186);
    for (std::size_t k = 1; k < SCROLL_STEPS; ++k) EXPECT_EQ(SCROLL_POSITIONS[k] - SCROLL_POSITIONS[k - 1], 1280);
}

TEST(GreetingsText, BlankLinesHeadingsAndCentredNamesInOrder) {
    const std::string blank(16, ' ');
    for (std::size_t k : {0, 4, 5, 8, 22, 23, 27}) EXPECT_EQ(line_of(k), blank) << k;
    for (std::size_t k = 34; k < GREETINGS_LINES; ++k) EXPECT_EQ(line_of(k), blank) << k;
    EXPECT_EQ(line_of(1), "THANXX FOR GFXS:");
    EXPECT_EQ(line_of(6), " SPECIAL THANX  ");
    EXPECT_EQ(line_of(7), "       TO:      ");
    EXPECT_EQ(line_of(24), "    AND TO      ");
    EXPECT_EQ(line_of(25), "  THESE GREAT   ");
    EXPECT_EQ(line_of(26), "    GROUPS:     ");
    for (char c : GREETINGS_TEXT) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == ' ' || c == ':') << c;
    auto trimmed = [](std::string_view line) {
        const std::size_t first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
        return std::pair{line.substr(first, last - first + 1), static_cast<int>(first) - static_cast<int>(15 - last)};
    };
    std::vector<std::size_t> names = {2, 3, 28, 29, 30, 31, 32, 33};
    for (std::size_t k = 9; k <= 21; ++k) names.push_back(k);
    for (std::size_t k : names) {
        ASSERT_NE(line_of(k), blank) << k;
        const auto [name, imbalance] = trimmed(line_of(k));
        EXPECT_LE(std::abs(imbalance), 1) << "centred: " << k;
        EXPECT_EQ(name.find(':'), std::string_view::npos) << k;
    }
    for (std::size_t k = 10; k <= 21; ++k)
        EXPECT_LT(trimmed(line_of(k - 1)).first, trimmed(line_of(k)).first) << "alphabetical at " << k;
    EXPECT_NE(trimmed(line_of(29)).first.find("  "), std::string_view::npos) << "two names side by side";
}

TEST(RippleArtwork, TitleInItsBoxAndPaletteInItsThreeRuns) {
    bool inked = false;
    for (std::size_t i = 0; i < RIPPLE_PICTURE.size(); ++i) {
        const std::size_t x = i % 320, y = i / 320;
        ASSERT_LE(RIPPLE_PICTURE[i], 179);
        if (RIPPLE_PICTURE[i] == 0) continue;
        inked = true;
        ASSERT_TRUE(y >= 20 && y <= 47 && x >= 16 && x <= 308) << x << ", " << y;
    }
    EXPECT_TRUE(inked);
    // Anti-aliased: edge values between the background and the full strokes occur.
    EXPECT_GT(
        std::count_if(RIPPLE_PICTURE.begin(), RIPPLE_PICTURE.end(), [](std::uint8_t v) { return v > 0 && v < 60; }),
        200);
    auto component = [](int entry, int c) { return RIPPLE_PALETTE[static_cast<std::size_t>(3 * entry + c)]; };
    for (int entry = 0; entry <= 56; ++entry)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(component(entry, c), 0) << entry;
    for (int entry = 236; entry <= 255; ++entry)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(component(entry, c), 63) << entry;
    for (int entry = 58; entry <= 235; ++entry)
        for (int c = 0; c < 3; ++c) EXPECT_GE(component(entry, c), component(entry - 1, c)) << "a ramp at " << entry;
    EXPECT_EQ(component(57, 0), 0);
    EXPECT_EQ(component(235, 0), 53);
    EXPECT_EQ(component(235, 1), 61);
    EXPECT_EQ(component(235, 2), 61);
}

// The ripple shifts whole rows sideways, so a stroke must be wide across a row to hold together:
// three quarters of the title's runs of ink along a row (at half strength or more) are five
// pixels or wider.
TEST(RippleArtwork, TitleStrokesAreBoldAcrossTheRows) {
    std::vector<int> runs;
    for (std::size_t y = 20; y <= 47; ++y) {
        int run = 0;
        for (std::size_t x = 0; x <= 320; ++x) {
            if (x < 320 && RIPPLE_PICTURE[320 * y + x] >= 90) {
                ++run;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
    }
    ASSERT_FALSE(runs.empty());
    std::sort(runs.begin(), runs.end());
    EXPECT_GE(runs[runs.size() / 4], 5);
}

// Runs the scene; `position` gives the music at each frame (1 in the first) and `look` sees the
// Screen and the DAC just before that position is read.
int run_greetings(std::function<MusicPosition(int frame)> position, std::function<void(int frame)> look = {}) {
    return run_scene(greetings_scene, position, look);
}

// The greetings' order, and the order of their end cue.
constexpr std::uint8_t PLAYING = CUE_ROTOZOOM_END.order;
constexpr std::uint8_t END = CUE_GREETINGS_END.order;

TEST(GreetingsScene, FadeInGivesTwoStepsPerRowChangeOverThe32FramesOfTheFirstPhase) {
    struct Case {
        const char* what;
        bool row_changes_every_frame;
        int steps;
    };
    for (const Case& c : {Case{"a new row every frame: 64 steps, the full palette", true, 64},
                          Case{"the same row throughout: the first frame's two steps", false, 2}}) {
        start_headless_demo();
        const auto untouched = pc::vga().dac;
        const int frames = run_greetings([&](int frame) {
            return MusicPosition{static_cast<std::uint8_t>(frame <= 32 ? PLAYING : END),
                                 static_cast<std::uint8_t>(c.row_changes_every_frame ? frame % 64 : 7)};
        });
        EXPECT_EQ(frames, 33) << c.what;
        const auto& dac = pc::vga().dac;
        for (std::size_t i = 0; i < 17 * 3; ++i) EXPECT_EQ(dac[i], FONT_PALETTE[i]) << c.what;
        for (std::size_t i = 17 * 3; i < 30 * 3; ++i) EXPECT_EQ(dac[i], untouched[i]) << c.what;
        for (std::size_t i = 30 * 3; i < 768; ++i)
            EXPECT_EQ(dac[i], std::min<int>(RIPPLE_PALETTE[i], c.steps)) << c.what << " at byte " << i;
        // The scene ended in the first frame of the greetings: no line was drawn.
        EXPECT_TRUE(std::all_of(screen().begin() + 320 * 50, screen().end(), [](std::uint8_t b) { return b == 0; }));
    }
}

TEST(GreetingsScene, EscapeIsFirstSeenInTheFirstFrameAfterTheFadeIn) {
    start_headless_demo({escape_at(0)});
    script_music(fixed_music(PLAYING, 0));
    const std::uint32_t start = pc::frame_number();
    EXPECT_THROW(greetings_scene(), DemoExit);
    EXPECT_EQ(pc::frame_number() - start, 33u);
}

TEST(GreetingsScene, TheBandShowsTheImageOfTheFrameBefore) {
    start_headless_demo();
    FrameStorage expected{};
    int checked = 0;
    std::uint8_t phase = 64;
    run_greetings(
        [](int frame) {
            return MusicPosition{static_cast<std::uint8_t>(frame < 40 ? PLAYING : END), 0};
        },
        [&](int frame) {
            // Frame 1 shows the black band, frame n the band of frame n - 1's phase.
            if (frame > 1) {
                compute_ripple_band(expected, phase);
                phase = static_cast<std::uint8_t>(phase == 2 ? 64 : phase - 2);
            }
            const std::uint8_t* band = expected.data() + BAND_OFFSET;
            if (std::equal(band, band + 320 * 44, screen().begin())) ++checked;  // rows 44..49 may hold a clear
        });
    EXPECT_EQ(checked, 40);
}

TEST(GreetingsScene, OneLinePerEighthOfAPatternFourRowsLowerEachTimeAndNothingPastTheLastPosition) {
    start_headless_demo();
    int lines_drawn = 0;
    std::uint8_t last_eighth = 63;  // the fade-in's last row is what the first eighth is compared with
    int failures = 0;
    // Row 63 during the fade-in, then two rows per frame: the first frame of the greetings draws
    // line 0 and every fourth frame after it the next line; 45 steps in all.
    const int frames = run_greetings(
        [](int frame) {
            if (frame <= 32) return MusicPosition{PLAYING, 63};
            const int after_fade = frame - 33;
            return MusicPosition{static_cast<std::uint8_t>(after_fade < 4 * 45 ? PLAYING : END),
                                 static_cast<std::uint8_t>(after_fade * 2 % 64)};
        },
        [&](int frame) {
            if (frame <= 33) return;                // the first frame of the greetings reads the position first
            const int row = (frame - 34) * 2 % 64;  // the row the frame before read
            if (row / 8 != last_eighth) {
                last_eighth = static_cast<std::uint8_t>(row / 8);
                ++lines_drawn;
            }
            const int k = std::min(lines_drawn, 35) - 1;  // the line on show
            const std::size_t top = 50 + 4 * static_cast<std::size_t>(k);
            for (std::size_t y = 50; y < 200; ++y) {
                const bool any = std::any_of(screen().begin() + 320 * y, screen().begin() + 320 * (y + 1),
                                             [](std::uint8_t b) { return b != 0; });
                if (any && (y < top || y >= top + 18)) ++failures;
            }
            const bool blank = line_of(static_cast<std::size_t>(k)) == std::string(16, ' ');
            const bool shows =
                std::any_of(screen().begin() + 320 * static_cast<std::ptrdiff_t>(top),
                            screen().begin() + 320 * static_cast<std::ptrdiff_t>(std::min<std::size_t>(top + 18, 200)),
                            [](std::uint8_t b) { return b != 0; });
            if (shows == blank) ++failures;
        });
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(lines_drawn, 45);
    EXPECT_EQ(frames, 33 + 4 * 45);
    // Line 34, blank, wiped the last name at the last position: nothing stays below the band.
    EXPECT_TRUE(std::all_of(screen().begin() + 320 * 50, screen().end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
