// The dot swarm: its wave table and text, the ribbon of the first step, the scroller, the pacing
// and the key test, and where the ribbon may land.
#include "intro/dot_swarm.h"

#include "intro/rom_font.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "tests/intro/observed_pc.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(SwarmCurve, PlateausSampledEntriesAndSmoothness) {
    struct Stretch {
        std::size_t first, last;
        int value;
    };
    for (const Stretch& s : {Stretch{0, 5, 100},
                             {106, 117, 16},
                             {234, 266, 100},
                             {383, 394, 184},
                             {606, 617, 184},
                             {883, 894, 16},
                             {995, 999, 100},
                             {500, 500, 100},
                             {750, 750, 100}})
        for (std::size_t i = s.first; i <= s.last; ++i) EXPECT_EQ(SWARM_CURVE[i], s.value) << "entry " << i;
    // Sampled entries and their mirror images.
    struct Entry {
        std::size_t entry;
        int value;
    };
    for (const auto& [entry, value] : {Entry{6, 99},
                                       {24, 91},
                                       {45, 71},
                                       {46, 69},
                                       {105, 17},
                                       {118, 17},
                                       {174, 63},
                                       {199, 86},
                                       {233, 99},
                                       {500 - 24, 200 - 91},
                                       {1000 - 46, 69},
                                       {500 + 105, 200 - 17},
                                       {1000 - 174, 63}})
        EXPECT_EQ(SWARM_CURVE[entry], value) << "entry " << entry;
    const auto [lowest, highest] = std::minmax_element(SWARM_CURVE.begin(), SWARM_CURVE.end());
    EXPECT_EQ(*lowest, 16);
    EXPECT_EQ(*highest, 184);
    for (std::size_t i = 1; i < SWARM_CURVE_SIZE; ++i)
        EXPECT_LE(std::abs(SWARM_CURVE[i] - SWARM_CURVE[i - 1]), 2) << "the wave is smooth at " << i;
}

TEST(ScrollText, IsFortyNineCharactersAfterItsLengthByte) {
    EXPECT_EQ(SCROLL_TEXT[0], 49);
    const std::string text(SCROLL_TEXT.begin() + 1, SCROLL_TEXT.end());
    EXPECT_EQ(text.size(), 49u);
    EXPECT_EQ(text.substr(45), "    ");
    EXPECT_NE(text[44], ' ');
    EXPECT_NE(text.find(" BBS: "), std::string::npos);
}

// Runs the scene from the state it starts in (mode 0x13, the font pointer set) with a key pressed
// at `key_frame`; returns how many refreshes it took.
int run_swarm_with_key_at(std::uint32_t key_frame) {
    int refreshes = 0;
    start_observed_pc([&] { ++refreshes; }, {key_press_at(key_frame)});
    get_rom_font();
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    dot_swarm_scroller();
    return refreshes;
}

std::size_t dot_offset(int u, int v, int dot, int copy) {
    return static_cast<std::size_t>(SWARM_CURVE[static_cast<std::size_t>((u + dot + 8 * copy) % 1000)] + 50 +
                                    320 * SWARM_CURVE[static_cast<std::size_t>((v + 2 * dot + 10 * copy) % 1000)]);
}

// True when the 8 columns from `column` in the scroller rows show glyph `character`.
testing::AssertionResult scroller_shows(int column, std::uint8_t character) {
    const auto frame = pc::graphics_memory();
    for (int c = 0; c < 8; ++c)
        for (int j = 0; j < 8; ++j) {
            const bool set = (rom_font[8 * character + j] & SCROLL_BIT_MASKS[static_cast<std::size_t>(c)]) != 0;
            const int expected = set ? SCROLL_ROW_COLOURS[static_cast<std::size_t>(j)] : 0;
            const int actual = frame[static_cast<std::size_t>((192 + j) * 320 + column + c)];
            if (actual != expected)
                return testing::AssertionFailure()
                       << "glyph column " << c << " row " << j << ": " << actual << " instead of " << expected;
        }
    return testing::AssertionSuccess();
}

TEST(DotSwarm, KeyWaitingAtTheStartEndsItAfterOneStepOfNineRetraces) {
    EXPECT_EQ(run_swarm_with_key_at(0), 9);
    EXPECT_TRUE(pc::key_waiting()) << "the key stays in the buffer";
}

TEST(DotSwarm, FirstStepDrawsTheRibbonAtItsStartPhases) {
    run_swarm_with_key_at(0);
    // Later writes win: copies are drawn from 15 down to 1, then copy 0 in black (colour 16).
    std::map<std::size_t, int> expected;
    for (int copy = 15; copy >= 0; --copy)
        for (int dot = 0; dot < 151; ++dot) expected[dot_offset(300, 500, dot, copy)] = 16 + copy;
    const auto frame = pc::graphics_memory();
    for (std::size_t offset = 0; offset < 192 * 320; ++offset) {
        const auto found = expected.find(offset);
        ASSERT_EQ(frame[offset], found == expected.end() ? 0 : found->second) << "pixel " << offset;
    }
    EXPECT_EQ(frame[dot_offset(300, 500, 0, 15)], 31) << "the newest copy is white";
}

TEST(DotSwarm, FirstCharacterScrollsInAtTheRightEdgeInRowColours) {
    run_swarm_with_key_at(0);
    EXPECT_TRUE(scroller_shows(311, SCROLL_TEXT[1]));
    // Column 319 keeps the last glyph column; everything left of the character is still blank.
    const auto frame = pc::graphics_memory();
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(frame[static_cast<std::size_t>((192 + j) * 320 + 319)],
                  frame[static_cast<std::size_t>((192 + j) * 320 + 318)]);
        for (int x = 0; x < 311; ++x) ASSERT_EQ(frame[static_cast<std::size_t>((192 + j) * 320 + x)], 0);
    }
}

TEST(DotSwarm, TextRepeatsAfterItsNextToLastCharacter) {
    // The key comes during step 49: characters 1..48 have gone by, then character 1 again.
    run_swarm_with_key_at(9 * 48);
    struct Shown {
        int column;
        int position;
    };
    for (const Shown& shown : {Shown{311, 1}, {303, 48}, {279, 45}, {271, 44}})
        EXPECT_TRUE(scroller_shows(shown.column, SCROLL_TEXT[static_cast<std::size_t>(shown.position)]))
            << "character " << shown.position << " at column " << shown.column;
}

TEST(DotSwarm, RibbonStaysInsideItsBoxOverAFullCycleOfPhases) {
    // Every pixel a dot ever touched keeps a non-zero colour (16 is the black of copy 0), so the
    // screen after 500 steps (all phase pairs) holds every place the ribbon went.
    EXPECT_EQ(run_swarm_with_key_at(9 * 499), 9 * 500);
    const auto frame = pc::graphics_memory();
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inside = y >= 16 && y <= 184 && x >= 66 && x <= 234;
            if (!inside) {
                ASSERT_EQ(frame[static_cast<std::size_t>(320 * y + x)], 0) << "pixel (" << x << ", " << y << ")";
            }
        }
    for (int y = 192; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int colour = frame[static_cast<std::size_t>(320 * y + x)];
            ASSERT_TRUE(colour == 0 || colour == 1 || colour == 3 || colour == 9 || colour == 11) << colour;
        }
}

}  // namespace
