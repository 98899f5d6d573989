// Texture tunnel: the depth and angle maps at sampled points and their symmetry, the half-turned lower
// half with its two untouched pixels, and the motion that follows the music's row.
#include "demo/effects/texture_tunnel.h"

#include "demo/data/cue_sheet.h"
#include "demo/data/tunnel_texture.h"
#include "demo/video/quit.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "tests/demo/support/headless_machine.h"
#include "tests/demo/support/scripted_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(TunnelMaps, SampledEntriesAndMirrorSymmetry) {
    const TunnelMap& depth = tunnel_maps().depth;
    const TunnelMap& angle = tunnel_maps().angle;
    struct Entry {
        int x, y, depth, angle;
    };
    for (const Entry& e : {Entry{0, 0, 87, 45}, Entry{80, 0, 0, 73}, Entry{319, 0, 87, 82}, Entry{100, 50, 82, 56},
                           Entry{0, 99, 102, 0}, Entry{140, 99, 50, 4}, Entry{319, 99, 103, 127}}) {
        const std::size_t i = static_cast<std::size_t>(320 * e.y + e.x);
        EXPECT_EQ(depth[i], e.depth) << e.x << ", " << e.y;
        EXPECT_EQ(angle[i], e.angle) << e.x << ", " << e.y;
    }
    for (int y = 0; y < 100; ++y)
        for (int x = 1; x < 320; ++x) {
            const std::size_t i = static_cast<std::size_t>(320 * y + x);
            const std::size_t mirror = static_cast<std::size_t>(320 * y + 320 - x);
            ASSERT_LE(depth[i], 127);
            ASSERT_LE(angle[i], 127);
            if (x == 160) continue;
            ASSERT_EQ(depth[i], depth[mirror]) << x << ", " << y;
            const int sum = (angle[i] + angle[mirror]) % 128;
            ASSERT_TRUE(sum == 127 || sum == 126 || sum == 0) << x << ", " << y << ": " << sum;
        }
}

// The tunnel opens on a black screen and its two never-written pixels stay black: entry 0 of its
// palette is black, and the wall itself never uses it.
TEST(TunnelArtwork, EntryZeroIsBlackAndNotPartOfTheWall) {
    EXPECT_EQ(TUNNEL_PALETTE[0], 0);
    EXPECT_EQ(TUNNEL_PALETTE[1], 0);
    EXPECT_EQ(TUNNEL_PALETTE[2], 0);
    EXPECT_EQ(std::count(TUNNEL_TEXTURE.begin(), TUNNEL_TEXTURE.end(), 0), 0);
}

// Every pixel of a frame, at offsets that wrap the texture both ways, is its map entry's texel:
// entry i (1..31999) at offset i - 1 and at 63999 - i, each looked up one pixel at a time.
TEST(TunnelFrame, EveryPixelIsItsEntrysTexelAtAnyOffsets) {
    const TunnelMaps& maps = tunnel_maps();
    struct Offsets {
        std::uint8_t u, v;
    };
    for (const Offsets& offsets :
         {Offsets{0, 0}, Offsets{4, 7}, Offsets{127, 126}, Offsets{128, 255}, Offsets{252, 90}}) {
        FrameStorage frame;
        frame.fill(0xAB);
        compute_tunnel_frame(frame, offsets.u, offsets.v);
        FrameStorage expected;
        expected.fill(0xAB);
        for (std::size_t i = 1; i < TUNNEL_MAP_SIZE; ++i) {
            const unsigned along = (offsets.v + 1u + maps.depth[i]) % 128;
            const unsigned around = (offsets.u + maps.angle[i]) % 128;
            const std::uint8_t texel = TUNNEL_TEXTURE[128 * along + around];
            expected[i - 1] = texel;
            expected[FRAME_SIZE - 1 - i] = texel;
        }
        const auto differs = std::mismatch(frame.begin(), frame.end(), expected.begin());
        EXPECT_EQ(differs.first, frame.end())
            << "u " << int{offsets.u} << ", v " << int{offsets.v} << ": offset " << (differs.first - frame.begin());
    }
}

// Runs the scene with the row of each frame given; the music reaches the end cue in the last frame.
void run_with_rows(const std::vector<std::uint8_t>& rows) {
    const std::uint32_t start = pc::frame_number();
    script_music([=](std::uint32_t frame) {  // frames since the script was set, 1 in the first
        const std::size_t k = std::min<std::size_t>(frame - 1, rows.size() - 1);
        const std::uint8_t end = CUE_TUNNEL_END.order;
        return MusicPosition{static_cast<std::uint8_t>(k + 1 == rows.size() ? end : end - 1), rows[k]};
    });
    texture_tunnel();
    EXPECT_EQ(pc::frame_number() - start, rows.size());
}

FrameStorage expected_frame(std::uint8_t u, std::uint8_t v, std::uint8_t untouched) {
    FrameStorage frame;
    frame.fill(untouched);
    compute_tunnel_frame(frame, u, v);
    return frame;
}

TEST(TextureTunnel, EnteredAtItsEndOrderShowsTheFirstFrameLeavingTwoPixelsUntouched) {
    start_headless_demo();
    back_buffer.fill(0xAB);
    script_music(fixed_music(CUE_TUNNEL_END.order, 0));
    const std::uint32_t start = pc::frame_number();
    texture_tunnel();
    EXPECT_EQ(pc::frame_number() - start, 1u);
    EXPECT_EQ(pc::vga().dac, TUNNEL_PALETTE);
    const auto shown = screen();
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), expected_frame(0, 0, 0xAB).begin()));
    EXPECT_EQ(shown[31999], 0xAB);
    EXPECT_EQ(shown[63999], 0xAB);
    // Table entry (x, y) shows at (x - 1, y) and at (319 - x, 199 - y).
    const TunnelMaps& maps = tunnel_maps();
    const std::uint8_t texel =
        TUNNEL_TEXTURE[128 * ((maps.depth[320 * 40 + 70] + 1) & 127) + maps.angle[320 * 40 + 70]];
    EXPECT_EQ(shown[320 * 40 + 69], texel);
    EXPECT_EQ(shown[320 * 159 + 249], texel);
}

TEST(TextureTunnel, SpeedRisesByOneAtEachNewQuarterAndTheTwistFollowsRowBit16) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> rows;  // row read at the end of each frame
        std::uint8_t u, v;               // offsets of the last frame shown
    };
    const std::vector<Case> cases = {
        {"a jump of two quarters counts once", {0, 40, 40, 41}, 12, 6 + 7 + 7},
        {"rows 16..31 twist the other way", {0, 40, 40, 20, 20}, 8, 6 + 7 + 7 + 8},
        {"staying in a quarter keeps the speed", {1, 5, 9, 13, 15}, 16, 4 * 6},
        {"a new pattern starts a new quarter", {48, 0}, 252, 7},
    };
    for (const Case& c : cases) {
        start_headless_demo();
        reset_tunnel_quarter();
        run_with_rows(c.rows);
        const auto shown = screen();
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), expected_frame(c.u, c.v, 0).begin())) << c.what;
    }
}

// A run that starts in the quarter the previous run ended in keeps its first speed; after a
// reset the same rows are a new quarter at once.
TEST(TextureTunnel, QuarterSeenLastCarriesOverUntilReset) {
    start_headless_demo();
    reset_tunnel_quarter();
    run_with_rows({40, 40});
    EXPECT_TRUE(std::equal(screen().begin(), screen().end(), expected_frame(4, 7, 0).begin()));
    run_with_rows({40, 40});
    EXPECT_TRUE(std::equal(screen().begin(), screen().end(), expected_frame(4, 6, 0).begin()));
    reset_tunnel_quarter();
    run_with_rows({40, 40});
    EXPECT_TRUE(std::equal(screen().begin(), screen().end(), expected_frame(4, 7, 0).begin()));
}

TEST(TextureTunnel, EscapeEndsTheDemoWithoutShowingTheFrame) {
    start_headless_demo({escape_at(0)});
    script_music(fixed_music(0, 0));
    EXPECT_THROW(texture_tunnel(), DemoExit);
    EXPECT_TRUE(std::all_of(screen().begin(), screen().end(), [](std::uint8_t v) { return v == 0; }));
}

}  // namespace
