// Bouncing lens: its tables at sampled points, the magnification at the centre and
// the rim, the wrap-around at the sides with every access inside the frames, and the path phase
// that carries over from one run to the next.
#include "demo/effects/bouncing_lens.h"

#include "demo/data/cue_sheet.h"
#include "demo/video/quit.h"
#include "platform/pc.h"
#include "tests/demo/support/headless_machine.h"
#include "tests/demo/support/scripted_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::uint8_t scale(int cx, int cy) { return LENS_SCALE[static_cast<std::size_t>(32 * cy + cx)]; }

TEST(LensTables, ScaleAlongTheAxesDiscAndBouncePath) {
    struct Axis {
        int distance, scale;
    };
    for (const Axis& a : {Axis{0, 176}, Axis{1, 176}, Axis{5, 178}, Axis{10, 183}, Axis{15, 194}, Axis{20, 212},
                          Axis{24, 237}, Axis{25, 246}}) {
        EXPECT_EQ(scale(a.distance, 0), a.scale) << a.distance;
        EXPECT_EQ(scale(0, a.distance), a.scale) << a.distance;
    }
    int non_zero = 0;
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 32; ++cx) {
            EXPECT_EQ(scale(cx, cy) != 0, cx * cx + cy * cy <= 625) << cx << ", " << cy;
            non_zero += scale(cx, cy) != 0;
        }
    EXPECT_EQ(non_zero, 516);

    struct Row {
        int phase, row;
    };
    for (const Row& r :
         {Row{0, 172}, Row{1, 169}, Row{16, 118}, Row{32, 73}, Row{48, 43}, Row{64, 32}, Row{96, 73}, Row{127, 169}})
        EXPECT_EQ(LENS_PATH_Y[static_cast<std::size_t>(r.phase)], r.row) << r.phase;
}

// A picture whose neighbouring pixels all differ.
FrameStorage numbered_picture() {
    FrameStorage picture;
    for (std::size_t p = 0; p < FRAME_SIZE; ++p) picture[p] = static_cast<std::uint8_t>(p % 251);
    return picture;
}

int at(int x, int y) { return 320 * y + x; }

TEST(LensFrame, CentreShowsItsOwnPixelRimTheOneAtDistance24AndOutsideIsUnchanged) {
    const FrameStorage picture = numbered_picture();
    FrameStorage frame{};
    const int x = 160, y = 100;
    compose_lens_frame(frame, picture, x, y);
    struct Pixel {
        int shown_x, shown_y, source_x, source_y;
    };
    for (const Pixel& p :
         {Pixel{x, y, x, y}, Pixel{x + 25, y, x + 24, y}, Pixel{x - 25, y, x - 24, y}, Pixel{x, y + 25, x, y + 24},
          Pixel{x, y - 25, x, y - 24}, Pixel{x + 10, y, x + 7, y}, Pixel{x - 15, y + 15, x - 12, y + 12},
          Pixel{x + 26, y, x + 26, y}, Pixel{x + 18, y + 18, x + 18, y + 18}})
        EXPECT_EQ(frame[at(p.shown_x, p.shown_y)], picture[at(p.source_x, p.source_y)])
            << p.shown_x - x << ", " << p.shown_y - y;
}

TEST(LensFrame, EveryAccessOfAWholeSweepStaysInsideTheFrames) {
    // X visits the even columns 24..296, Y every row of the path, in any combination.
    int lowest = FRAME_SIZE, highest = -1;
    for (int x = 24; x <= 296; x += 2)
        for (const std::uint8_t y : LENS_PATH_Y)
            for_each_lens_copy(static_cast<std::uint16_t>(x), y, [&](int to, int from) {
                lowest = std::min({lowest, to, from});
                highest = std::max({highest, to, from});
            });
    EXPECT_GE(lowest, 0);
    EXPECT_LT(highest, static_cast<int>(FRAME_SIZE));
}

TEST(LensFrame, PixelsBeyondASideLandAtTheFarEndOfTheNeighbouringRow) {
    const FrameStorage picture = numbered_picture();
    FrameStorage frame{};
    const int y = 100;
    compose_lens_frame(frame, picture, 24, y);
    EXPECT_EQ(frame[at(319, y - 1)], picture[at(0, y)]);  // centre row, one left of column 0
    compose_lens_frame(frame, picture, 296, y);
    EXPECT_EQ(frame[at(1, y + 1)], picture[at(0, y + 1)]);    // cx = 25, cy = 0: source column 320 too
    EXPECT_EQ(frame[at(0, y + 1)], picture[at(318, y)]);      // cx = 24, cy = 0
    EXPECT_EQ(frame[at(0, y + 8)], picture[at(319, y + 6)]);  // cx = 24, cy = 7
}

// Runs the scene over a picture until the music reaches its end cue after `frames` frames, and returns the
// frames it showed (as the Screen held them at each frame's end).
std::vector<FrameStorage> run_lens(std::uint32_t frames) {
    std::vector<FrameStorage> shown;
    script_music([&](std::uint32_t frame) {
        FrameStorage copy;
        std::copy(screen().begin(), screen().end(), copy.begin());
        shown.push_back(copy);
        const std::uint8_t end = CUE_LENS_END.order;
        return MusicPosition{static_cast<std::uint8_t>(frame >= frames ? end : end - 1), 0};
    });
    bouncing_lens();
    return shown;
}

FrameStorage lens_at(int x, int y) {
    FrameStorage frame;
    compose_lens_frame(frame, back_buffer, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
    return frame;
}

// The path phase lives for the whole run: later runs continue it until it is reset.
TEST(BouncingLens, FirstRunShowsColumn28Row169AndLaterRunsContinueThePath) {
    start_headless_demo();
    reset_lens_path();
    back_buffer = numbered_picture();
    // Entered at its end order, the first run still shows one frame.
    const auto once = run_lens(1);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0], lens_at(28, 169));
    EXPECT_TRUE(std::equal(once[0].begin(), once[0].end(), picture_buffer.scratch().begin()));

    // Column of frame n (from 1): 26 + 2n up to 296, then back down to 24 and up again; the
    // path goes on from phase 2.
    const auto sweep = run_lens(300);
    ASSERT_EQ(sweep.size(), 300u);
    auto column = [](int n) {
        const int x = 26 + 2 * n;
        return x <= 296 ? x : x <= 296 + 272 ? 592 - x : x - 544;
    };
    for (int n : {1, 2, 134, 135, 136, 137, 270, 271, 272, 273, 300})
        EXPECT_EQ(sweep[static_cast<std::size_t>(n - 1)],
                  lens_at(column(n), LENS_PATH_Y[static_cast<std::size_t>((n + 1) % 128)]))
            << n;

    const auto again = run_lens(2);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0], lens_at(28, LENS_PATH_Y[302 % 128]));
    EXPECT_EQ(again[1], lens_at(30, LENS_PATH_Y[303 % 128]));

    reset_lens_path();
    EXPECT_EQ(run_lens(1), once);
}

TEST(BouncingLens, EscapeEndsTheDemoWithoutShowingTheFrame) {
    start_headless_demo({escape_at(0)});
    back_buffer = numbered_picture();
    script_music(fixed_music(0, 0));
    EXPECT_THROW(bouncing_lens(), DemoExit);
    EXPECT_TRUE(std::equal(screen().begin(), screen().end(), back_buffer.begin()));  // the picture, no lens
}

}  // namespace
