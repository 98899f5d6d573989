// Rotozoom window: its tables, the texel walk against the closed formula, the window on the
// Screen, the return at its end cue and the fade at its fade cue.
#include "demo/effects/rotozoom.h"

#include "demo/data/cue_sheet.h"
#include "demo/data/roto_texture.h"
#include "demo/video/quit.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "tests/demo/support/headless_machine.h"
#include "tests/demo/support/scripted_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(RotoTables, SineAndAngleFollowTheirRules) {
    // The table is a sine scaled to 128 with a period of 256 entries: sin(45°) * 128 = 90.5 gives
    // 91 at t = 32. Entry 319 is checked because the table runs on past one period.
    for (auto [t, value] : {std::pair{0, 0}, {32, 91}, {64, 128}, {128, 0}, {192, -128}, {256, 0}, {319, 128}})
        EXPECT_EQ(ROTO_SINE[static_cast<std::size_t>(t)], value) << "t = " << t;
    // These angles fit 128 * sin(2 pi * i / 254) cut toward zero and held as a byte. For i = 1
    // that is 3.17, so 3; for i = 191 it is -127, held as 129. The period is 254, not 256, so
    // entry 254 is 0 again and 255 repeats entry 1.
    for (auto [i, angle] : {std::pair{0, 0}, {1, 3}, {63, 127}, {127, 0}, {191, 129}, {253, 253}, {254, 0}, {255, 3}})
        EXPECT_EQ(ROTO_ANGLE[static_cast<std::size_t>(i)], angle) << "i = " << i;
    EXPECT_EQ(ROTO_ZOOM[48], 0);
}

TEST(RotoArtwork, GlowTilesIntoAGridInItsPaletteLayout) {
    auto rgb = [](int entry) {
        const std::size_t e = static_cast<std::size_t>(3 * entry);
        return std::array<int, 3>{ROTO_PALETTE[e], ROTO_PALETTE[e + 1], ROTO_PALETTE[e + 2]};
    };
    EXPECT_EQ(rgb(0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(rgb(255), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(rgb(29), (std::array<int, 3>{8, 2, 37}));
    for (int entry : {1, 2, 3, 240, 247, 254}) {
        const auto c = rgb(entry);
        EXPECT_TRUE(c[0] >= 60 && c[0] > c[1] && c[0] > c[2]) << "bright red at " << entry;
    }
    for (int entry = 4; entry < 30; ++entry) {
        const auto c = rgb(entry);
        EXPECT_TRUE(c[2] > c[0] && c[2] > c[1] && c[2] <= 40) << "dark blue at " << entry;
    }
    // A VGA DAC component has six bits, so 63 is full intensity.
    for (std::uint8_t component : ROTO_PALETTE) EXPECT_LE(component, 63);
    // Masking with 127 wraps both coordinates, so texel(128, k) reads column 0 of the neighbouring
    // copy. The seam checks below depend on this.
    auto texel = [](int x, int y) { return ROTO_TEXTURE[static_cast<std::size_t>(128 * (y & 127) + (x & 127))]; };
    EXPECT_EQ(texel(64, 64), *std::max_element(ROTO_TEXTURE.begin(), ROTO_TEXTURE.end()));
    EXPECT_EQ(texel(0, 0), *std::min_element(ROTO_TEXTURE.begin(), ROTO_TEXTURE.end()));
    // Copies side by side join without a seam: across each edge the glow changes no more than
    // between any two neighbours inside the tile.
    for (int k = 0; k < 128; ++k) {
        EXPECT_LE(std::abs(texel(127, k) - texel(128, k)), 2) << k;
        EXPECT_LE(std::abs(texel(k, 127) - texel(k, 128)), 2) << k;
    }
}

// The window from the closed formula of the texel coordinates.
std::vector<std::uint8_t> closed_form_window(RotoStep step) {
    // Rows are appended top to bottom, the same order as in window_of, so the two vectors compare
    // directly.
    std::vector<std::uint8_t> window;
    for (std::int32_t r = 0; r < ROTO_WINDOW_HEIGHT; ++r) {
        for (std::int32_t j = 0; j < ROTO_WINDOW_WIDTH; ++j) {
            // Offsets from the window's centre, column 128 and row 64, about which s and c rotate
            // and scale.
            const std::int32_t x = j - 128, y = r - 64;
            // The terms with 100 and 50 match a walk whose s and c both grow by 100 per row. Along
            // row r each column then adds 100 * r more, and the row starts have shifted by 100 *
            // (1 + ... + r) = 50 * r * (r + 1), which is 300 for r = 2.
            const std::int32_t tu = step.c * x - step.s * y + 100 * r * j - 50 * r * (r + 1);
            const std::int32_t tv = step.s * x + step.c * y + 100 * r * j + 50 * r * (r + 1);
            // Coordinates carry 12 fraction bits. The shift rounds negative values down, 64 moves
            // the origin to the middle of the texture, and the mask wraps into 0..127.
            const std::int32_t tx = ((tu >> 12) + 64) & 127, ty = ((tv >> 12) + 64) & 127;
            window.push_back(ROTO_TEXTURE[static_cast<std::size_t>(128 * ty + tx)]);
        }
    }
    return window;
}

std::vector<std::uint8_t> window_of(ConstFrame frame, std::size_t left, std::size_t top) {
    std::vector<std::uint8_t> window;
    for (std::size_t r = 0; r < ROTO_WINDOW_HEIGHT; ++r)
        for (std::size_t j = 0; j < ROTO_WINDOW_WIDTH; ++j) window.push_back(frame[320 * (top + r) + left + j]);
    return window;
}

TEST(RotoWindow, IncrementalWalkGivesTheClosedFormula) {
    struct Frame_ {
        // In each pair the zoom counter is the angle counter modulo 64, so 190 goes with 62.
        std::uint8_t angle_counter, zoom_counter;
    };
    // First frame, largest zoom, the z = 0 frame, negative angles, the wrap of both counters.
    for (const Frame_ f :
         {Frame_{1, 1}, Frame_{16, 16}, Frame_{48, 48}, Frame_{190, 62}, Frame_{255, 63}, Frame_{0, 0}}) {
        FrameStorage frame{};
        const RotoStep step = roto_step(f.angle_counter, f.zoom_counter);
        draw_roto_window(frame, step);
        EXPECT_EQ(window_of(frame, 0, 0), closed_form_window(step))
            << int(f.angle_counter) << ", " << int(f.zoom_counter);
    }
}

TEST(RotoWindow, AtZeroZoomTheFirstRowIsTheCentreTexel) {
    const RotoStep step = roto_step(48, 48);
    // ROTO_ZOOM[48] is 0, so only the per-row growth is left. It is nothing in row 0, but in row
    // 127 each column moves 12700 / 4096, about 3 texels.
    EXPECT_EQ(step.s, 0);
    EXPECT_EQ(step.c, 0);
    FrameStorage frame{};
    draw_roto_window(frame, step);
    const std::uint8_t centre = ROTO_TEXTURE[128 * 64 + 64];
    EXPECT_TRUE(std::all_of(frame.begin(), frame.begin() + 256, [&](std::uint8_t b) { return b == centre; }));
    EXPECT_FALSE(std::all_of(frame.begin() + 320 * 127, frame.begin() + 320 * 127 + 256,
                             [&](std::uint8_t b) { return b == centre; }));
}

void draw_silhouette_stand_in() {
    // The pattern repeats every 21 bytes and 320 = 15 * 21 + 5, so it shifts from row to row
    // instead of forming plain columns.
    for (std::size_t i = 0; i < FRAME_SIZE; ++i) screen()[i] = (i / 7) % 3 == 0 ? 29 : 0;
}

// The music's orders around the scene's two cues.
constexpr std::uint8_t BEFORE_FADE = CUE_ROTOZOOM_FADE.order - 1;
constexpr std::uint8_t FADE = CUE_ROTOZOOM_FADE.order;
constexpr std::uint8_t END = CUE_ROTOZOOM_END.order;

// Runs the scene with the given position for each frame (1 in the first).
int run_roto(const std::vector<MusicPosition>& positions) {
    // Frames past the end of the list repeat its last position, so the list must not be empty and
    // should end with the end cue.
    return run_scene(rotozoom_scene, [&](int frame) {
        return positions[static_cast<std::size_t>(std::min<int>(frame - 1, static_cast<int>(positions.size()) - 1))];
    });
}

TEST(RotozoomScene, ReturnsAtItsEndCueWithoutShowingItsLastImage) {
    start_headless_demo();
    draw_silhouette_stand_in();
    const FrameStorage before = [] {
        FrameStorage f;
        std::copy(screen().begin(), screen().end(), f.begin());
        return f;
    }();
    EXPECT_EQ(run_roto({{END, 0}}), 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen().begin()));
    // The image of frame 1 was drawn at the top left of the BackBuffer, with both counters already
    // at 1, but was not copied to the Screen.
    EXPECT_EQ(window_of(back_buffer, 0, 0), closed_form_window(roto_step(1, 1)));
    EXPECT_EQ(pc::vga().dac, ROTO_PALETTE);
}

TEST(RotozoomScene, ShowsEachImageInTheMiddleAndKeepsTheSilhouetteAround) {
    start_headless_demo();
    draw_silhouette_stand_in();
    FrameStorage before;
    std::copy(screen().begin(), screen().end(), before.begin());
    // The fourth frame meets the end cue, so its image stays off the Screen.
    EXPECT_EQ(run_roto({{BEFORE_FADE, 5}, {BEFORE_FADE, 6}, {BEFORE_FADE, 7}, {END, 0}}), 4);
    // Frame 3 was the last shown.
    EXPECT_EQ(window_of(screen(), ROTO_WINDOW_LEFT, ROTO_WINDOW_TOP), closed_form_window(roto_step(3, 3)));
    for (std::size_t i = 0; i < FRAME_SIZE; ++i) {
        const int x = static_cast<int>(i % 320), y = static_cast<int>(i / 320);
        const bool inside =
            x >= ROTO_WINDOW_LEFT && x <= ROTO_WINDOW_RIGHT && y >= ROTO_WINDOW_TOP && y <= ROTO_WINDOW_BOTTOM;
        if (!inside) {
            ASSERT_EQ(screen()[i], before[i]) << x << ", " << y;
        }
    }
}

TEST(RotozoomScene, FadeCueGivesOneStepPerNewRow) {
    struct Case {
        const char* what;
        std::vector<MusicPosition> positions;
        int steps;
    };
    std::vector<MusicPosition> whole_pattern;
    // The first row seen is no change of row, so 64 rows give 63 steps, just enough to bring a
    // component of 63 to 0.
    for (int row = 0; row < 64; ++row) {
        whole_pattern.push_back({FADE, static_cast<std::uint8_t>(row)});
        whole_pattern.push_back({FADE, static_cast<std::uint8_t>(row)});  // two frames a row
    }
    whole_pattern.push_back({END, 0});
    // In the last case the steps come from the changes 0 to 4, 4 to 9 and 9 to 20. Entering the
    // fade order, repeating row 4 and reaching the end cue add none.
    const Case cases[] = {
        {"rows 1..63 take every component to 0", whole_pattern, 63},
        {"row 0 first gives no step", {{FADE, 0}, {FADE, 0}, {END, 0}}, 0},
        {"skipped rows give one step each time",
         {{BEFORE_FADE, 63}, {FADE, 0}, {FADE, 4}, {FADE, 4}, {FADE, 9}, {FADE, 20}, {END, 0}},
         3},
    };
    for (const Case& c : cases) {
        start_headless_demo();
        run_roto(c.positions);
        Palette expected;
        // Each step takes 1 from every component and stops at 0: after 3 steps a 37 is 34 and a 2
        // is 0.
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<std::uint8_t>(std::max(0, ROTO_PALETTE[i] - c.steps));
        EXPECT_EQ(pc::vga().dac, expected) << c.what;
    }
}

TEST(RotozoomScene, EscapeEndsTheDemo) {
    start_headless_demo({escape_at(0)});
    // The music stays before both cues, so only Escape can end the scene.
    script_music(fixed_music(BEFORE_FADE, 0));
    EXPECT_THROW(rotozoom_scene(), DemoExit);
}

}  // namespace
