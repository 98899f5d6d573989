// Glowing dot logo: its tables and points, the dot's adding and cutting, and the scene's
// build-up, hold, tumble and slide as the music position drives them.
#include "demo/effects/dot_logo.h"

#include "demo/data/cue_sheet.h"
#include "demo/data/logo_points.h"
#include "demo/video/quit.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "tests/demo/support/headless_machine.h"
#include "tests/demo/support/scripted_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>

namespace {

bool same_frame(ConstFrame a, ConstFrame b) { return std::equal(a.begin(), a.end(), b.begin()); }

int blob_value(int r, int col) { return 7 - GLOW_BLOB[static_cast<std::size_t>(GLOW_BLOB_SIDE * r + col)]; }

// The unrotated logo: a point's blob corner, with y turned to grow downward.
struct Corner {
    int x, y;
};
Corner unrotated_corner(const LogoPoint& p) { return {140 + 256 * p.x / 200, 100 + 256 * -p.y / 200}; }

// A frame with the blobs of the first `count` points, unrotated and at the entry shift.
FrameStorage unrotated_frame(std::size_t count) {
    FrameStorage frame{};
    for (std::size_t i = 0; i < count; ++i) {
        const Corner c = unrotated_corner(LOGO_POINTS[i]);
        add_glow_blob(frame, c.x, c.y);
    }
    return frame;
}

TEST(LogoTables, SineAndBlobFollowTheirRules) {
    for (auto [k, value] :
         {std::pair{0, 0}, {8, 200}, {32, 724}, {64, 1024}, {128, 0}, {192, -1024}, {256, 0}, {319, 1024}})
        EXPECT_EQ(LOGO_SINE[static_cast<std::size_t>(k)], value) << "k = " << k;
    for (auto [r, col, distance] :
         {std::tuple{5, 5, 0}, {5, 6, 1}, {4, 4, 1}, {0, 5, 5}, {5, 10, 5}, {0, 0, 7}, {10, 10, 7}, {2, 3, 4}})
        EXPECT_EQ(GLOW_BLOB[static_cast<std::size_t>(GLOW_BLOB_SIDE * r + col)], distance) << r << ", " << col;
}

TEST(LogoPoints, FlatNameWithinItsBoxWrittenInSmallSteps) {
    int close_neighbours = 0;
    for (std::size_t i = 0; i < LOGO_POINTS.size(); ++i) {
        const LogoPoint& p = LOGO_POINTS[i];
        EXPECT_EQ(p.z, 0);
        EXPECT_TRUE(p.x >= -85 && p.x <= 89 && p.y >= -23 && p.y <= 19) << "point " << i;
        EXPECT_LE(std::hypot(p.x, p.y), 91.0) << "point " << i;
        if (i == 0) continue;
        const double step = std::hypot(p.x - LOGO_POINTS[i - 1].x, p.y - LOGO_POINTS[i - 1].y);
        if (step >= 1.0 && step <= 3.2) ++close_neighbours;
    }
    // Jumps only between outlines; a few rounding steps fall just outside.
    EXPECT_GE(close_neighbours, 380);
    const auto [left, right] =
        std::minmax_element(LOGO_POINTS.begin(), LOGO_POINTS.end(), [](auto& a, auto& b) { return a.x < b.x; });
    EXPECT_LE(left->x, -83);
    EXPECT_GE(right->x, 87);
    // Written from left to right: the first point lies in the left eighth, the last in the right.
    EXPECT_LT(LOGO_POINTS.front().x, -60);
    EXPECT_GT(LOGO_POINTS.back().x, 60);
}

// Face-on the whole logo glows white where its strokes meet (sums above 63 show white in the
// plain palette) and nowhere wraps past 255 into the dark again.
TEST(LogoPoints, CompleteLogoSaturatesToWhiteFaceOn) {
    const FrameStorage frame = unrotated_frame(LOGO_POINTS.size());
    const int peak = *std::max_element(frame.begin(), frame.end());
    EXPECT_GE(peak, 64);
    // Never more than a few blobs' worth: no sum comes near wrapping around.
    EXPECT_LT(peak, 128);
}

TEST(GlowBlob, AddsWrapsAndCuts) {
    struct Case {
        const char* what;
        int x, y;
        int blobs;  // added on top of each other
        std::uint8_t ground;
        std::size_t probe;  // offset looked at
        int expected;
    };
    const Case cases[] = {
        {"centre", 0, 0, 1, 0, 320 * 5 + 5, 7},
        {"edge middle", 0, 0, 1, 0, 5, 2},
        {"corner", 0, 0, 1, 9, 0, 9},
        {"sums wrap at 256", 100, 50, 37, 0, 320 * 55 + 105, (37 * 7) % 256},
        {"ground wraps too", 100, 50, 1, 250, 320 * 55 + 105, 1},
        {"runs past column 319 into the next row", 315, 10, 1, 0, 320 * 11 + 0, blob_value(0, 5)},
        {"wrapped row keeps running", 315, 10, 1, 0, 320 * 15 + 5, blob_value(5, 10)},
        {"lowest corner row keeps its visible rows", 40, 191, 1, 0, 320 * 199 + 45, blob_value(8, 5)},
    };
    for (const Case& c : cases) {
        FrameStorage frame;
        frame.fill(c.ground);
        for (int i = 0; i < c.blobs; ++i) add_glow_blob(frame, c.x, c.y);
        EXPECT_EQ(frame[c.probe], c.expected) << c.what;
    }
}

TEST(GlowBlob, BytesFromOffset64000OnAreLeftOut) {
    // Corner at the last column of the last corner row: the blob runs on into rows 192..201.
    FrameStorage frame{};
    add_glow_blob(frame, 319, 191);
    int expected = 0;
    for (int r = 0; r < GLOW_BLOB_SIDE; ++r)
        for (int col = 0; col < GLOW_BLOB_SIDE; ++col)
            if (320 * (191 + r) + 319 + col < 64000) expected += blob_value(r, col);
    EXPECT_EQ(std::accumulate(frame.begin(), frame.end(), 0), expected);
    EXPECT_EQ(frame[63999], blob_value(8, 0));  // the last byte drawn
}

// The turned logo against a floating-point turn of the point farthest from the centre:
// the integer matrix must agree within the rounding of its shifts.
TEST(LogoTurn, MatchesTheProductOfTheThreeTurns) {
    const auto farthest = std::max_element(LOGO_POINTS.begin(), LOGO_POINTS.end(), [](auto& a, auto& b) {
        return std::hypot(a.x, a.y) < std::hypot(b.x, b.y);
    });
    const LogoPoint& far = *farthest;
    const std::size_t index = static_cast<std::size_t>(farthest - LOGO_POINTS.begin());
    for (const LogoAngles a : {LogoAngles{128, 0, 0}, LogoAngles{0, 0, 0}, LogoAngles{128, 64, 0},
                               LogoAngles{131, 4, 2}, LogoAngles{200, 37, 90}, LogoAngles{17, 170, 250}}) {
        auto angle = [](std::uint8_t t) { return 2.0 * std::numbers::pi * t / 256.0; };
        const double cx = std::cos(angle(a.x)), sx = std::sin(angle(a.x));
        const double cy = std::cos(angle(a.y)), sy = std::sin(angle(a.y));
        const double cz = std::cos(angle(a.z)), sz = std::sin(angle(a.z));
        // Turn about z, then y, then x (rows (0, c, s) over (0, -s, c)).
        const double x1 = cz * far.x - sz * far.y, y1 = sz * far.x + cz * far.y, z1 = 0.0;
        const double x2 = cy * x1 + sy * z1, y2 = y1, z2 = -sy * x1 + cy * z1;
        const double x3 = x2, y3 = cx * y2 + sx * z2, z3 = -sx * y2 + cx * z2;
        const double d = z3 + 200.0;
        const int expected_x = static_cast<int>(std::lround(256.0 * x3 / d)) + 140;
        const int expected_y = static_cast<int>(std::lround(256.0 * y3 / d)) + 100;

        FrameStorage frame{};
        FrameStorage before{};
        draw_logo_points(before, a, index, -20);
        draw_logo_points(frame, a, index + 1, -20);
        std::size_t centre = 0;  // the brightest added pixel is the blob's middle
        for (std::size_t i = 0; i < FRAME_SIZE; ++i)
            if (frame[i] - before[i] == 7) centre = i;
        EXPECT_NEAR(static_cast<int>(centre % 320) - 5, expected_x, 2)
            << int(a.x) << " " << int(a.y) << " " << int(a.z);
        EXPECT_NEAR(static_cast<int>(centre / 320) - 5, expected_y, 2)
            << int(a.x) << " " << int(a.y) << " " << int(a.z);
    }
}

// Runs the scene; `position` gives the music for each pass (1 in the first), `look` sees each
// pass at its position read, before the pass shows anything.
int run_logo(std::function<MusicPosition(int pass)> position, std::function<void(int pass)> look = {}) {
    return run_scene(dot_logo, position, look);
}

bool shows_flash_palette() {
    return pc::vga().dac[0] == 63 && pc::vga().dac[3 * 64] == 0 && pc::vga().dac[3 * 255] == 0;
}
bool shows_plain_palette() {
    return pc::vga().dac[0] == 0 && pc::vga().dac[3 * 64] == 63 && pc::vga().dac[3 * 63] == 63;
}

// An order while the logo is written, and the scene's cues.
constexpr std::uint8_t WRITING = CUE_LOGO_TURN.order - 6;
constexpr std::uint8_t TURN = CUE_LOGO_TURN.order;
constexpr std::uint8_t SLIDE = CUE_LOGO_SLIDE.order;
constexpr std::uint8_t END = CUE_LOGO_END.order;

TEST(DotLogo, BuildsUpPointByPointThenHoldsWhileThePaletteFlashes) {
    start_headless_demo();
    constexpr int HOLD_PASSES = 20;
    FrameStorage expected{};
    int mismatches = 0;
    const int passes = run_logo(
        [](int pass) {
            const bool held = pass <= 413 + HOLD_PASSES;
            return MusicPosition{static_cast<std::uint8_t>(held ? WRITING : END), static_cast<std::uint8_t>(pass % 64)};
        },
        [&](int pass) {
            // Pass k shows the first k points: at the read of pass k + 1 the Screen holds them.
            if (pass == 2) {
                FrameStorage one_blob{};
                const Corner c = unrotated_corner(LOGO_POINTS[0]);
                add_glow_blob(one_blob, c.x, c.y);
                EXPECT_TRUE(same_frame(screen(), one_blob)) << "the first frame is a single blob";
                EXPECT_EQ(std::count_if(screen().begin(), screen().end(), [](std::uint8_t b) { return b != 0; }), 117);
            }
            if (pass >= 2 && pass <= 414) {
                const Corner c = unrotated_corner(LOGO_POINTS[static_cast<std::size_t>(pass - 2)]);
                add_glow_blob(expected, c.x, c.y);
            }
            if (pass >= 2 && !same_frame(screen(), expected)) ++mismatches;
            if (pass >= 2) {
                const bool flash_row = (pass - 1) % 64 % 4 == 2;  // the palette of the pass before
                EXPECT_TRUE(flash_row ? shows_flash_palette() : shows_plain_palette()) << "pass " << pass;
            }
        });
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(passes, 413 + HOLD_PASSES + 1);
    EXPECT_TRUE(same_frame(screen(), unrotated_frame(413)));
}

TEST(DotLogo, CueAtTheEndOfTheBuildUpDecidesWhetherPass414IsShown) {
    struct Case {
        const char* what;
        std::uint8_t order_at_end;
        int passes;
        std::size_t points_shown;
    };
    for (const Case& c : {Case{"the end cue: returns at once", END, 414, 413},
                          Case{"the turn cue: no hold, 414 shown unrotated", TURN, 415, 414}}) {
        start_headless_demo();
        const int passes = run_logo([&](int pass) {
            const std::uint8_t order = pass <= 414 ? c.order_at_end : END;
            return MusicPosition{order, 0};
        });
        EXPECT_EQ(passes, c.passes) << c.what;
        EXPECT_TRUE(same_frame(screen(), unrotated_frame(c.points_shown))) << c.what;
    }
    // The last pass was drawn but never shown: the BackBuffer holds it.
    FrameStorage turned{};
    draw_logo_points(turned, LogoAngles{131, 4, 2}, LOGO_POINT_COUNT, -20);
    EXPECT_TRUE(same_frame(back_buffer, turned));
}

TEST(DotLogo, TumblesThreeFourTwoStepsAndSlidesLeftWithTheRowFromTheSlideCue) {
    start_headless_demo();
    // Pass 414 starts the move at the turn cue; passes 421 and 422 are at the slide cue, rows 10
    // and 20.
    run_logo([](int pass) {
        if (pass <= 420) return MusicPosition{TURN, 0};
        if (pass == 421) return MusicPosition{SLIDE, 10};
        if (pass == 422) return MusicPosition{SLIDE, 20};
        return MusicPosition{END, 0};
    });
    // Pass 422 is drawn after eight advances with the shift of row 10; pass 423 returns.
    const LogoAngles eight_advances{static_cast<std::uint8_t>(128 + 24), 32, 16};
    FrameStorage expected{};
    draw_logo_points(expected, eight_advances, LOGO_POINT_COUNT, -20 - 3 * 10);
    EXPECT_TRUE(same_frame(screen(), expected));
}

TEST(DotLogo, EscapeEndsTheDemoBeforeTheFrameIsShown) {
    start_headless_demo({escape_at(0)});
    script_music(fixed_music(0, 0));
    EXPECT_THROW(dot_logo(), DemoExit);
    EXPECT_TRUE(std::all_of(screen().begin(), screen().end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
