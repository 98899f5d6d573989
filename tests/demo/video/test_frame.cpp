// Frame services: one frame per retrace wait, the 6-bit DAC, the Escape port, and the Screen
// shown at the next refresh.
#include "demo/video/frame.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "tests/demo/support/headless_machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WaitRetrace, EachCallMarksExactlyOneFrameAlsoWhenCalledDuringARetrace) {
    start_headless_demo();
    wait_retrace();
    const std::uint32_t first = pc::frame_number();
    ASSERT_NE(pc::in_port(pc::INPUT_STATUS_PORT) & pc::STATUS_VERTICAL_RETRACE, 0);  // still in the retrace
    for (std::uint32_t i = 1; i <= 10; ++i) {
        wait_retrace();
        EXPECT_EQ(pc::frame_number(), first + i);
    }
}

TEST(Palette, BytesAboveSixtyThreeShowAsTheirLowSixBits) {
    start_headless_demo();
    const std::uint8_t entries[6] = {64, 65, 127, 128, 255, 63};
    set_palette(200, 2, entries);
    const std::uint8_t expected[6] = {0, 1, 63, 0, 63, 63};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pc::vga().dac[3 * 200 + i], expected[i]) << i;
    set_colour(7, 70, 0, 1);
    EXPECT_EQ(pc::vga().dac[21], 6);
}

TEST(EscapePressed, TrueFromThePressUntilTheNextKeyEvent) {
    start_headless_demo();
    EXPECT_FALSE(escape_pressed());
    pc::key_event(pc::SCAN_ESCAPE, 27);
    EXPECT_TRUE(escape_pressed());
    EXPECT_TRUE(escape_pressed());
    pc::key_event(0x81, 0);  // its release
    EXPECT_FALSE(escape_pressed());
    pc::key_event(pc::SCAN_ESCAPE, 27);
    pc::key_event(0x1E, 'a');  // any other key event ends it too
    EXPECT_FALSE(escape_pressed());
}

TEST(Screen, AWriteShowsAtTheNextRefreshWithoutARetraceWait) {
    start_headless_demo();
    const std::uint8_t white[3] = {63, 63, 63};
    set_palette(5, 1, white);
    screen()[320 * 10 + 4] = 5;
    pc::idle();  // the display refreshes on its own, as during a busy wait for the music
    std::vector<std::uint32_t> pixels(FRAME_SIZE);
    pc::render_display(pc::vga(), pixels);
    EXPECT_EQ(pixels[320 * 10 + 4], 0xFFFFFFu);
    EXPECT_EQ(pixels[320 * 10 + 5], 0u);
}

TEST(FrameOperations, FillCopyAndRowRanges) {
    start_headless_demo();
    fill_frame(back_buffer, 9);
    copy_frame(screen(), back_buffer);
    EXPECT_EQ(screen()[0], 9);
    EXPECT_EQ(screen()[FRAME_SIZE - 1], 9);
    fill_rows(screen(), 2, 2, 0);
    EXPECT_EQ(screen()[320 * 2 - 1], 9);
    EXPECT_EQ(screen()[320 * 2], 0);
    EXPECT_EQ(screen()[320 * 4 - 1], 0);
    EXPECT_EQ(screen()[320 * 4], 9);
    back_buffer[320 * 7] = 3;
    copy_rows(screen(), back_buffer, 7, 1);
    EXPECT_EQ(screen()[320 * 7], 3);
}

}  // namespace
