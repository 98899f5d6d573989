// The beam, the DAC and the mode sets of the virtual VGA.
#include "platform/dac_colour.h"
#include "platform/default_palette.h"
#include "platform/display.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "tests/platform/headless_pc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The index is written once, then red, green and blue in this order, each as six bits.
void write_dac(std::uint8_t entry, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    pc::out_port(pc::DAC_WRITE_INDEX_PORT, entry);
    pc::out_port(pc::DAC_DATA_PORT, r);
    pc::out_port(pc::DAC_DATA_PORT, g);
    pc::out_port(pc::DAC_DATA_PORT, b);
}

// The pointer leads into the live DAC, so a read through it shows writes made after the call.
const std::uint8_t* dac_entry(int entry) { return &pc::vga().dac[3 * entry]; }

TEST(Beam, StatusBitsFollowTheBeamThroughAFrame) {
    start_headless_pc();
    // The condition already holds, so the wait returns without moving to another frame and the
    // count stays 0.
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, true);  // already in retrace at power-on
    EXPECT_EQ(pc::frame_number(), 0u);
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, false);
    pc::wait_input_status(pc::STATUS_DISPLAY_DISABLED, false);  // line 0 is being drawn
    EXPECT_EQ(pc::vga().beam.line, 0);
    // Each pass waits for the drawn part of a line and then for its blanking. Both waits are
    // needed: the second alone would return at once in the same blanking. The beam still counts as
    // on that line while it blanks.
    for (int line = 0; line < 400; ++line) {
        pc::wait_input_status(pc::STATUS_DISPLAY_DISABLED, false);
        pc::wait_input_status(pc::STATUS_DISPLAY_DISABLED, true);
        EXPECT_EQ(pc::vga().beam.line, line);
    }
    EXPECT_EQ(pc::frame_number(), 0u);  // line 399's blanking: the frame is not over yet
    EXPECT_EQ(pc::in_port(pc::INPUT_STATUS_PORT) & pc::STATUS_VERTICAL_RETRACE, 0);
    // The frame number steps when the retrace starts, not when the last visible line ends.
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, true);
    EXPECT_EQ(pc::vga().beam.line, pc::RETRACE_START_LINE);
    EXPECT_EQ(pc::frame_number(), 1u);
}

TEST(Beam, IdleAdvancesExactlyOneRefresh) {
    start_headless_pc();
    for (std::uint32_t i = 1; i <= 5; ++i) {
        pc::idle();
        EXPECT_EQ(pc::frame_number(), i);
    }
}

TEST(Dac, AnEntryChangesOnItsThirdWriteAndTheIndexStepsOn) {
    start_headless_pc();
    pc::out_port(pc::DAC_WRITE_INDEX_PORT, 10);
    pc::out_port(pc::DAC_DATA_PORT, 1);
    pc::out_port(pc::DAC_DATA_PORT, 2);
    // Red and green are held back until blue arrives, so a half-written colour never shows in the
    // entry.
    EXPECT_NE(dac_entry(10)[0], 1);
    pc::out_port(pc::DAC_DATA_PORT, 3);
    EXPECT_EQ((std::array{dac_entry(10)[0], dac_entry(10)[1], dac_entry(10)[2]}),
              (std::array<std::uint8_t, 3>{1, 2, 3}));
    // No index is written here: the third write above moved it on to entry 11.
    pc::out_port(pc::DAC_DATA_PORT, 4);
    pc::out_port(pc::DAC_DATA_PORT, 5);
    pc::out_port(pc::DAC_DATA_PORT, 6);
    EXPECT_EQ(dac_entry(11)[2], 6);
}

TEST(Dac, OnlyTheLowSixBitsCount) {
    start_headless_pc();
    // The bits above the sixth are dropped, not clamped: 64 becomes 0, while 127 and 255 both
    // become 63.
    write_dac(0, 64, 127, 255);
    EXPECT_EQ(dac_entry(0)[0], 0);
    EXPECT_EQ(dac_entry(0)[1], 63);
    EXPECT_EQ(dac_entry(0)[2], 63);
}

TEST(Dac, AChangeColoursTheFrameFromTheScanLineAtWhichItWasMade) {
    start_headless_pc();
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    // The mode set cleared the memory, so every pixel has index 0 and entry 0 alone colours the
    // whole picture.
    write_dac(0, 0, 0, 0);
    // Black is written in one frame and idle runs to the next retrace, so the frame examined below
    // starts out black.
    pc::idle();
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, false);
    // Lines 0..199 drawn; the change lands in line 199's blanking, so from line 200 (pixel row 100).
    for (int line = 0; line < 200; ++line) {
        pc::wait_input_status(pc::STATUS_DISPLAY_DISABLED, false);
        pc::wait_input_status(pc::STATUS_DISPLAY_DISABLED, true);
    }
    write_dac(0, 63, 0, 0);
    // The frame has to be finished before it is rendered; its change list is then complete.
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, true);
    std::vector<std::uint32_t> pixels(320 * 200);
    pc::render_display(pc::vga(), pixels);
    EXPECT_EQ(pixels[320 * 99], 0u);
    EXPECT_EQ(pixels[320 * 100], 0xFF0000u);
    // A change made in the blanking after the last visible line counts for the next frame.
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, false);
    write_dac(0, 0, 63, 0);
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, true);
    pc::render_display(pc::vga(), pixels);
    EXPECT_EQ(pixels[0], 0x00FF00u);
}

TEST(ModeSet, ClearsMemoryAndLoadsTheDefaultPalette) {
    start_headless_pc();
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    // A pixel and a DAC entry are altered first, to show that setting the mode already in force
    // still resets both.
    pc::graphics_memory()[123] = 7;
    write_dac(16, 1, 2, 3);
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    EXPECT_EQ(pc::graphics_memory()[123], 0);
    EXPECT_EQ(pc::vga().dac, pc::DEFAULT_VGA_PALETTE);
}

// Each component c shows as (c << 2) | (c >> 4): black stays black, 63 is full, the steps between
// are even; only the low six bits count.
TEST(Display, WidensEachComponentToEightBits) {
    struct Case {
        std::uint8_t six_bits, eight_bits;
    };
    // For 62 the sum is 248 | 3 = 251. The last case has a bit above the sixth: 69 counts as 5,
    // which gives 20.
    for (const Case& c : {Case{0, 0}, Case{1, 4}, Case{16, 65}, Case{31, 125}, Case{32, 130}, Case{62, 251},
                          Case{63, 255}, Case{64 + 5, 20}})
        EXPECT_EQ(pc::widen_dac_component(c.six_bits), c.eight_bits) << int{c.six_bits};
    start_headless_pc();
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    write_dac(0, 63, 32, 1);
    pc::idle();
    std::vector<std::uint32_t> pixels(320 * 200);
    pc::render_display(pc::vga(), pixels);
    EXPECT_EQ(pixels[0], 0xFF8204u);
}

// One picture kept from frame to frame: after every frame the same pixels as render_display, and
// exactly the rows whose indices or colours changed are told (a row takes the colours in force
// at its first scan line, 2 y).
TEST(FrameRenderer, RedoesAndTellsOnlyTheRowsThatChange) {
    constexpr int ALL = -1;
    struct Step {
        const char* what;
        void (*change)(pc::VgaState&);
        int first_told, last_told;  // the rows told changed; ALL: every row; first > last: none
    };
    // The steps build on each other: state and renderer carry over, and each expectation is the
    // difference from the step before. Changing the order or leaving one out changes what later
    // steps must tell.
    const Step steps[] = {
        {"first frame", [](pc::VgaState&) {}, ALL, ALL},
        {"nothing changes", [](pc::VgaState&) {}, 1, 0},
        {"an index in row 7", [](pc::VgaState& s) { s.graphics_memory[320 * 7 + 5] ^= 0x40; }, 7, 7},
        {"a colour at the frame's start", [](pc::VgaState& s) { s.dac_at_frame_start[3 * 9] ^= 1; }, ALL, ALL},
        {"a change from line 100",
         [](pc::VgaState& s) {
             s.dac_changes.push_back({100, 9, {63, 0, 0}});
         },
         50, 199},
        {"the same change", [](pc::VgaState&) {}, 1, 0},
        {"that change from line 101", [](pc::VgaState& s) { s.dac_changes[0].line = 101; }, 50, 199},
        {"that change no more", [](pc::VgaState& s) { s.dac_changes.clear(); }, 51, 199},
        {"a change at line 0 and a row",
         [](pc::VgaState& s) {
             s.dac_changes.push_back({0, 3, {1, 2, 3}});
             s.graphics_memory[320 * 150] ^= 1;
         },
         ALL, ALL},
        {"a text mode", [](pc::VgaState& s) { s.mode = pc::MODE_TEXT_80X25; }, 1, 0},
        {"mode 0x13 again", [](pc::VgaState& s) { s.mode = pc::MODE_GRAPHICS_320X200; }, ALL, ALL},
    };
    pc::VgaState state;
    state.mode = pc::MODE_GRAPHICS_320X200;
    // A row is 320 pixels wide and its indices run through all 256 values, so a change to any DAC
    // entry touches every row it reaches.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) state.graphics_memory[static_cast<std::size_t>(320 * y + x)] = (x + 3 * y) & 255;
    // The remainder keeps each component within six bits, 0 to 63.
    for (std::size_t i = 0; i < 768; ++i) state.dac_at_frame_start[i] = static_cast<std::uint8_t>(i * 7 % 64);
    pc::FrameRenderer renderer;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(state);
        renderer.render(state);
        // The size is asked for after the change, since a step may switch to a mode of another
        // size.
        const pc::DisplaySize size = pc::display_size(state);
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(size.width * size.height));
        // This draws the whole picture afresh and serves as the measure for the one kept by the
        // renderer, including rows it did not redo.
        pc::render_display(state, expected);
        ASSERT_EQ(renderer.size().width, size.width);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), renderer.picture().begin(), renderer.picture().end()));
        const auto told = renderer.changed_rows();
        // In a text mode no rows are told at all, an empty list and not 200 zeros. The first frame
        // back in mode 0x13 then tells every row.
        if (state.mode != pc::MODE_GRAPHICS_320X200) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 200u);
        for (int y = 0; y < 200; ++y) {
            const bool expected_told = step.first_told == ALL || (y >= step.first_told && y <= step.last_told);
            EXPECT_EQ(told[static_cast<std::size_t>(y)] != 0, expected_told) << "row " << y;
        }
    }
}

TEST(DefaultPalette, SampledEntriesHaveTheirStandardColours) {
    struct Case {
        int entry;
        std::uint8_t r, g, b;
    };
    const Case cases[] = {
        {1, 0, 0, 42},    {3, 0, 42, 42},   {6, 42, 21, 0},    {9, 21, 21, 63},   {11, 21, 63, 63},
        {15, 63, 63, 63}, {16, 0, 0, 0},    {17, 5, 5, 5},     {23, 24, 24, 24},  {31, 63, 63, 63},
        {32, 0, 0, 63},   {36, 63, 0, 63},  {40, 63, 0, 0},    {48, 0, 63, 0},    {55, 0, 16, 63},
        {56, 31, 31, 63}, {80, 45, 45, 63}, {104, 0, 0, 28},   {128, 14, 14, 28}, {152, 20, 20, 28},
        {176, 0, 0, 16},  {200, 8, 8, 16},  {224, 11, 11, 16}, {247, 11, 12, 16}, {248, 0, 0, 0},
    };
    // The table is flat, three bytes an entry: entry 247 starts at byte 741.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(pc::DEFAULT_VGA_PALETTE[3 * c.entry], c.r);
        EXPECT_EQ(pc::DEFAULT_VGA_PALETTE[3 * c.entry + 1], c.g);
        EXPECT_EQ(pc::DEFAULT_VGA_PALETTE[3 * c.entry + 2], c.b);
    }
}

TEST(Crtc, RegistersAreWrittenThroughIndexAndData) {
    start_headless_pc();
    // The index stays selected after the data write, so the read at the end returns the same
    // register.
    pc::out_port(pc::CRTC_INDEX_PORT, pc::CRTC_MAXIMUM_SCAN_LINE);
    pc::out_port(pc::CRTC_DATA_PORT, 3);
    EXPECT_EQ(pc::vga().crtc[pc::CRTC_MAXIMUM_SCAN_LINE], 3);
    EXPECT_EQ(pc::in_port(pc::CRTC_DATA_PORT), 3);
}

}  // namespace
