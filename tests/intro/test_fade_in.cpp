// The banded fade-in: the band table's steps, and the colours the rendered frame shows on each
// text row's scan lines.
#include "intro/fade_in.h"

#include "intro/advert.h"
#include "platform/bios_text.h"
#include "platform/dac_colour.h"
#include "platform/display.h"
#include "platform/pc.h"
#include "platform/text_display.h"
#include "tests/intro/observed_pc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

int level_after(int steps, int byte) {
    if (byte == 0) return std::min(steps, 63);
    return std::clamp(steps - byte + 1, 0, 63);
}

TEST(FadeBands, EachStepMovesTheLevelsUpByOneByte) {
    fade_bands.fill(0);
    int steps = 0;
    for (const int checkpoint : {1, 2, 3, 40, 62, 63, 64, 80, 130}) {
        for (; steps < checkpoint; ++steps) shift_fade_bands();
        for (int j = 0; j < 60; ++j)
            ASSERT_EQ(fade_bands[static_cast<std::size_t>(j)], level_after(steps, j))
                << "byte " << j << " after " << steps;
    }
}

TEST(FadeBands, TriplesAfterTheEightyStepsOfTheFade) {
    fade_bands.fill(0);
    for (int s = 0; s < 80; ++s) shift_fade_bands();
    auto triple = [](int k) {
        return std::array<int, 3>{fade_bands[3u * k], fade_bands[3u * k + 1], fade_bands[3u * k + 2]};
    };
    for (int k = 0; k <= 5; ++k) EXPECT_EQ(triple(k), (std::array<int, 3>{63, 63, 63})) << "triple " << k;
    EXPECT_EQ(triple(6), (std::array<int, 3>{63, 62, 61}));
    EXPECT_EQ(triple(10), (std::array<int, 3>{51, 50, 49}));
    EXPECT_EQ(triple(19), (std::array<int, 3>{24, 23, 22}));
}

std::uint32_t widened(int r, int g, int b) {
    const std::uint8_t rgb[] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                static_cast<std::uint8_t>(b)};
    return pc::widen_dac_colour(rgb);
}

TEST(FadeInAdvert, EachTextRowShowsItsOwnBandOnItsScanLines) {
    std::vector<std::uint32_t> shown(720 * 400);
    int refreshes = 0;
    bool capture = false;
    start_observed_pc([&] {
        ++refreshes;
        if (capture) pc::render_text_display(pc::vga(), shown);
    });
    pc::start_text_runtime();
    fade_in_advert();
    EXPECT_EQ(refreshes, 81) << "one frame to blank the colour, then 80 steps";

    // A full block in text colour 1 at the end of every row, then the frame that the 80th step
    // has coloured is shown.
    const auto cells = pc::text_memory();
    for (int row = 0; row < 25; ++row) {
        cells[2u * static_cast<std::size_t>(row * 80 + 79)] = 0xDB;
        cells[2u * static_cast<std::size_t>(row * 80 + 79) + 1] = 0x01;
    }
    capture = true;
    pc::idle();

    // Row 1 keeps what the DAC held at the frame's start: the previous step's last band.
    const std::uint32_t row_one = widened(level_after(79, 57), level_after(79, 58), level_after(79, 59));
    for (int y = 0; y < 400; ++y) {
        const int row = y / 16 + 1;
        const int band = std::min(row - 2, 19);
        const std::uint32_t expected =
            row == 1 ? row_one
                     : widened(level_after(80, 3 * band), level_after(80, 3 * band + 1), level_after(80, 3 * band + 2));
        ASSERT_EQ(shown[static_cast<std::size_t>(720 * y + 79 * 9 + 4)], expected)
            << "scan line " << y << ", row " << row;
    }
}

}  // namespace
