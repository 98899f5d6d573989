// Plasma credits: the run-length decoder, the credits mask's layout, the wave and palettes, the
// two-stage fade and the phases that carry over from one call to the next.
#include "demo/effects/plasma_credits.h"

#include "demo/data/credits_mask.h"
#include "demo/video/quit.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "tests/demo/support/headless_machine.h"
#include "tests/demo/support/scripted_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t SCREEN_ROW = 320 * 75;
constexpr std::size_t SHOWN = 320 * CREDITS_SHOWN_ROWS;

struct DecodeCase {
    const char* what;
    std::vector<std::uint8_t> stream;
    std::size_t start, limit;
    std::vector<std::uint8_t> expected;  // the whole destination afterwards (it starts as 0xEE)
    std::size_t stop;
};

TEST(RleDecode, ItemsRunsAndTheLimit) {
    const std::vector<std::uint8_t> e(1, 0xEE);
    auto bytes = [](std::initializer_list<std::pair<int, std::uint8_t>> runs) {
        std::vector<std::uint8_t> out;
        for (auto [n, v] : runs) out.insert(out.end(), static_cast<std::size_t>(n), v);
        return out;
    };
    const std::vector<DecodeCase> cases = {
        {"192 is a literal", {192, 7}, 0, 2, bytes({{1, 192}, {1, 7}, {2, 0xEE}}), 2},
        {"193 is a run of one", {193, 200, 5}, 0, 2, bytes({{1, 200}, {1, 5}, {2, 0xEE}}), 2},
        {"255 is a run of 63", {255, 9}, 0, 63, bytes({{63, 9}, {1, 0xEE}}), 63},
        {"a run crossing the limit is written whole",
         {200, 1, 197, 2, 3},
         1,
         10,
         bytes({{1, 0xEE}, {8, 1}, {5, 2}, {50, 0xEE}}),
         14},
        {"a run is cut at the end of the buffer", {255, 4, 3}, 2, 100, bytes({{2, 0xEE}, {6, 4}}), 66},
        {"the stream runs out before the limit", {1, 194, 2}, 0, 50, bytes({{1, 1}, {2, 2}, {1, 0xEE}}), 3},
        {"a run without its value byte", {1, 200}, 0, 50, bytes({{1, 1}, {1, 0xEE}}), 1},
    };
    for (const DecodeCase& c : cases) {
        // The destination sits between guard bytes that must never change.
        std::vector<std::uint8_t> memory(c.expected.size() + 2, 0xEE);
        const std::span<std::uint8_t> destination(memory.data() + 1, c.expected.size());
        EXPECT_EQ(rle_decode(c.stream, destination, c.start, c.limit), c.stop) << c.what;
        EXPECT_TRUE(std::equal(destination.begin(), destination.end(), c.expected.begin())) << c.what;
        EXPECT_EQ(memory.front(), 0xEE) << c.what;
        EXPECT_EQ(memory.back(), 0xEE) << c.what;
    }
}

TEST(CreditsMask, StreamEndsWithTheRunThatReachesTheLimitAndNoRunCrossesARow) {
    PictureBuffer buffer;
    buffer.storage.fill(0xEE);
    EXPECT_EQ(rle_decode(CREDITS_RLE, buffer.storage, PALETTE_SIZE, FRAME_SIZE), PALETTE_SIZE + 63292);
    const auto image = buffer.image();
    EXPECT_EQ(image[63291], 0);
    EXPECT_EQ(image[63292], 0xEE);  // parts of rows 197 to 199 keep what was there

    // Walk the stream item by item: the last one is a run, runs stay within their row, and the
    // stream without its last item would stop short of the limit.
    std::size_t offset = 0;
    std::size_t last_item = 0;
    for (std::size_t i = 0; i < CREDITS_RLE.size();) {
        last_item = i;
        const std::size_t length = CREDITS_RLE[i] > 192 ? CREDITS_RLE[i] - 192u : 1;
        EXPECT_EQ(offset / 320, (offset + length - 1) / 320) << "run at image byte " << offset;
        offset += length;
        i += CREDITS_RLE[i] > 192 ? 2 : 1;
    }
    EXPECT_GT(CREDITS_RLE[last_item], 192);
    EXPECT_EQ(offset, 63292u);
    EXPECT_LT(offset - (CREDITS_RLE[last_item] - 192u), FRAME_SIZE - PALETTE_SIZE);
}

// The ink of the decoded mask in a rectangle: (first, last) rows or columns holding letters.
struct Extent {
    int first = 1000, last = -1;
};

TEST(CreditsMask, LinesSitInTheirRowsAndColumns) {
    PictureBuffer buffer;
    rle_decode(CREDITS_RLE, buffer.storage, PALETTE_SIZE, FRAME_SIZE);
    const auto image = buffer.image();
    auto columns = [&](int top, int bottom, int left, int right) {
        Extent e;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (image[static_cast<std::size_t>(320 * y + x)] != 0) {
                    e.first = std::min(e.first, x);
                    e.last = std::max(e.last, x);
                }
        return e;
    };
    std::vector<int> rows_with_ink;
    for (int y = 0; y < 197; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t v = image[static_cast<std::size_t>(320 * y + x)];
            ASSERT_TRUE(v == 0 || v == 11) << x << ", " << y;
            if (v != 0 && (rows_with_ink.empty() || rows_with_ink.back() != y)) rows_with_ink.push_back(y);
        }
    std::vector<int> expected_rows;
    for (auto [top, bottom] : {std::pair{4, 36}, {44, 75}, {83, 114}})
        for (int y = top; y <= bottom; ++y) expected_rows.push_back(y);
    EXPECT_EQ(rows_with_ink, expected_rows);

    struct Line {
        int top, bottom, role_first, role_last, name_first;
    };
    for (const Line& line : {Line{4, 36, 11, 110, 151}, Line{44, 75, -1, 98, 151}, Line{83, 114, -1, 98, 149}}) {
        const Extent role = columns(line.top, line.bottom, 0, 125);
        const Extent colon = columns(line.top, line.bottom, 111, line.name_first - 1);
        const Extent name = columns(line.top, line.bottom, 134, 319);
        if (line.role_first >= 0) {
            EXPECT_EQ(role.first, line.role_first) << line.top;
        }
        EXPECT_LT(role.first, 64) << line.top;
        EXPECT_EQ(role.last, line.role_last) << line.top;
        EXPECT_EQ(colon.first, 126) << line.top;
        EXPECT_EQ(colon.last, 133) << line.top;
        EXPECT_EQ(name.first, line.name_first) << line.top;
        // Eight columns or more stay free at the right edge.
        EXPECT_LE(name.last, 311) << line.top;
    }
}

// One period of a cosine between 63 and 1: it falls without a rise to 1 across the middle and
// rises back; no entry is above 63, so two terms sum to at most 126.
TEST(PlasmaWave, IsOnePeriodOfACosineFrom63To1) {
    EXPECT_EQ(PLASMA_WAVE[0], 63);
    EXPECT_EQ(PLASMA_WAVE[255], 63);
    for (std::size_t i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PLASMA_WAVE[i] == 1, i >= 120 && i <= 134);
        if (i > 0 && i <= 128) {
            EXPECT_LE(PLASMA_WAVE[i], PLASMA_WAVE[i - 1]);
        } else if (i > 128) {
            EXPECT_GE(PLASMA_WAVE[i], PLASMA_WAVE[i - 1]);
        }
        EXPECT_NEAR(PLASMA_WAVE[i], 32 + 31 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / 256), 2.0);
    }
}

TEST(PlasmaPalettes, FourLinearRampsEach) {
    struct Entry {
        const Palette* palette;
        int entry;
        std::uint8_t r, g, b;
    };
    const Entry entries[] = {
        {&PLASMA_PALETTE_1, 0, 0, 0, 0},      {&PLASMA_PALETTE_1, 63, 63, 63, 63}, {&PLASMA_PALETTE_1, 74, 53, 53, 63},
        {&PLASMA_PALETTE_1, 127, 0, 0, 63},   {&PLASMA_PALETTE_1, 140, 12, 0, 51}, {&PLASMA_PALETTE_1, 192, 63, 0, 0},
        {&PLASMA_PALETTE_1, 255, 63, 63, 0},  {&PLASMA_PALETTE_2, 64, 63, 63, 0},  {&PLASMA_PALETTE_2, 100, 27, 27, 36},
        {&PLASMA_PALETTE_2, 128, 0, 0, 63},   {&PLASMA_PALETTE_2, 191, 0, 63, 63}, {&PLASMA_PALETTE_2, 255, 0, 0, 63},
        {&PLASMA_PALETTE_3, 63, 63, 0, 0},    {&PLASMA_PALETTE_3, 64, 63, 0, 0},   {&PLASMA_PALETTE_3, 127, 63, 63, 63},
        {&PLASMA_PALETTE_3, 150, 41, 41, 63}, {&PLASMA_PALETTE_3, 192, 0, 0, 63},  {&PLASMA_PALETTE_3, 255, 63, 63, 63},
    };
    for (const Entry& e : entries) {
        const std::uint8_t* rgb = e.palette->data() + 3 * e.entry;
        EXPECT_EQ(rgb[0], e.r) << e.entry;
        EXPECT_EQ(rgb[1], e.g) << e.entry;
        EXPECT_EQ(rgb[2], e.b) << e.entry;
    }
}

// Runs one call that ends after exactly `frames` frames; returns the frames it took.
std::uint32_t run_call(const Palette& palette, std::uint16_t mask_row, std::uint8_t end_order, std::uint32_t frames) {
    const std::uint32_t start = pc::frame_number();
    script_music([=](std::uint32_t frame) {  // frames since the script was set
        return MusicPosition{static_cast<std::uint8_t>(frame >= frames ? end_order : end_order - 1), 0};
    });
    plasma_credits(palette, mask_row, 40, 24000, end_order);
    return pc::frame_number() - start;
}

bool dac_all(std::uint8_t value) {
    return std::all_of(pc::vga().dac.begin(), pc::vga().dac.end(), [=](std::uint8_t c) { return c == value; });
}

// The column and row phases that produced the band shown on the Screen, if any did. A value is
// a column term plus a row term, so the column phase is found first, as the one that leaves the
// same difference throughout each row, then the row phase.
std::optional<std::pair<std::uint8_t, std::uint8_t>> shown_phases(std::uint16_t mask_row) {
    const auto mask = std::span<const std::uint8_t>(picture_buffer.image()).subspan(mask_row);
    const auto shown = screen().subspan(SCREEN_ROW, SHOWN);
    std::vector<std::uint8_t> band(SHOWN);
    auto row_differences_even = [&] {
        for (std::size_t r = 0; r < CREDITS_SHOWN_ROWS; ++r) {
            std::optional<std::uint8_t> difference;
            for (std::size_t i = 320 * r; i < 320 * (r + 1); ++i) {
                if (mask[i] == 0) continue;
                const auto d = static_cast<std::uint8_t>(shown[i] - band[i]);
                if (difference && *difference != d) return false;
                difference = d;
            }
        }
        return true;
    };
    for (int column = 0; column < 256; ++column) {
        const auto column_phase = static_cast<std::uint8_t>(column);
        compute_plasma_band(band, mask, CREDITS_SHOWN_ROWS, column_phase, 0);
        if (!row_differences_even()) continue;
        for (int row = 0; row < 256; ++row) {
            const auto row_phase = static_cast<std::uint8_t>(row);
            compute_plasma_band(band, mask, CREDITS_SHOWN_ROWS, column_phase, row_phase);
            if (std::equal(band.begin(), band.end(), shown.begin())) return std::pair{column_phase, row_phase};
        }
    }
    return std::nullopt;
}

TEST(PlasmaCredits, EachCallEnteredAtItsEndOrderShowsOneWhiteFrameOfItsBand) {
    start_headless_demo();
    reset_plasma_phases();
    fill_frame(screen(), 77);
    struct Call {
        const Palette* palette;
        std::uint16_t mask_row;
        std::uint8_t end_order;
    };
    for (const Call& call :
         {Call{&PLASMA_PALETTE_1, 960, 8}, Call{&PLASMA_PALETTE_2, 13440, 10}, Call{&PLASMA_PALETTE_3, 25920, 12}}) {
        script_music(fixed_music(call.end_order, 0));
        const std::uint32_t start = pc::frame_number();
        plasma_credits(*call.palette, call.mask_row, 40, 24000, call.end_order);
        EXPECT_EQ(pc::frame_number() - start, 1u);
        EXPECT_TRUE(dac_all(63)) << call.end_order;
        // Letters hold the plasma (never 0), the background 0; the rest of the Screen is untouched.
        const auto mask = picture_buffer.image();
        for (std::size_t i = 0; i < SHOWN; ++i) {
            const std::uint8_t shown = screen()[SCREEN_ROW + i];
            if (mask[call.mask_row + i] != 0)
                ASSERT_TRUE(shown >= 4 && shown <= 252) << i;
            else
                ASSERT_EQ(shown, 0) << i;
        }
        EXPECT_EQ(screen()[SCREEN_ROW - 1], 77);
        EXPECT_EQ(screen()[SCREEN_ROW + SHOWN], 77);
        const auto phases = shown_phases(call.mask_row);
        ASSERT_TRUE(phases.has_value());
        // The phases start at 5 and 6 and step by -9 and -8 before each frame.
        const int calls_before = (call.end_order - 8) / 2;
        EXPECT_EQ(phases->first, static_cast<std::uint8_t>(5 - 9 * (calls_before + 1)));
        EXPECT_EQ(phases->second, static_cast<std::uint8_t>(6 - 8 * (calls_before + 1)));
    }
}

TEST(PlasmaCredits, BackgroundFadesFirstThenEverythingReachesTheTargetAtFrame127) {
    struct Case {
        std::uint32_t frames;
        std::uint8_t entry_0;  // grey level of entry 0 as shown
        bool at_target;
    };
    for (const Case& c : {Case{1, 63, false}, Case{2, 62, false}, Case{63, 1, false}, Case{64, 0, false},
                          Case{126, 0, false}, Case{127, 0, true}, Case{150, 0, true}}) {
        start_headless_demo();
        EXPECT_EQ(run_call(PLASMA_PALETTE_1, 960, 8, c.frames), c.frames);
        const auto& dac = pc::vga().dac;
        EXPECT_EQ(dac[0], c.entry_0) << c.frames;
        EXPECT_EQ(dac[1], c.entry_0) << c.frames;
        EXPECT_EQ(dac[2], c.entry_0) << c.frames;
        EXPECT_EQ(std::equal(dac.begin(), dac.end(), PLASMA_PALETTE_1.begin()), c.at_target) << c.frames;
        if (c.frames <= 64) {
            EXPECT_TRUE(std::all_of(dac.begin() + 3, dac.end(), [](std::uint8_t v) { return v == 63; }));
        }
        if (c.frames == 126) {
            EXPECT_EQ(dac[3 * 128], 1);  // red of entry 128 needs all 63 steps
        }
    }
}

TEST(PlasmaCredits, PhasesFlowOnFromOneCallToTheNext) {
    start_headless_demo();
    run_call(PLASMA_PALETTE_1, 960, 8, 5);
    const auto first = shown_phases(960);
    ASSERT_TRUE(first.has_value());
    run_call(PLASMA_PALETTE_2, 13440, 10, 1);
    const auto second = shown_phases(13440);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->first, static_cast<std::uint8_t>(first->first - 9));
    EXPECT_EQ(second->second, static_cast<std::uint8_t>(first->second - 8));

    // After a reset a call starts from the program's first phases again.
    reset_plasma_phases();
    run_call(PLASMA_PALETTE_1, 960, 8, 1);
    EXPECT_EQ(shown_phases(960), (std::pair<std::uint8_t, std::uint8_t>{5 - 9, 6 - 8}));
}

TEST(PlasmaCredits, EscapeEndsTheDemoWithoutShowingTheFrame) {
    start_headless_demo({escape_at(0)});  // down in the first retrace of the call
    fill_frame(screen(), 77);
    const auto dac_before = pc::vga().dac;
    script_music(fixed_music(0, 0));
    EXPECT_THROW(plasma_credits(PLASMA_PALETTE_1, 960, 40, 24000, 8), DemoExit);
    EXPECT_TRUE(std::all_of(screen().begin(), screen().end(), [](std::uint8_t v) { return v == 77; }));
    EXPECT_EQ(pc::vga().dac, dac_before);
}

}  // namespace
