// Mask dissolves: 256 frames each, every pixel changing in the frame of its mask value, Escape
// tested after the retrace and before the frame's pixels change.
#include "demo/effects/mask_dissolves.h"

#include "demo/video/quit.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "tests/demo/support/headless_machine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Dissolve = void (*)();

struct Transition {
    const char* name;
    Dissolve run;
    std::uint8_t result;  // what every changed pixel becomes: colour 0, or the BackBuffer's 5
};
constexpr Transition TRANSITIONS[] = {{"clear", dissolve_clear, 0}, {"reveal", dissolve_reveal, 5}};

// The machine with the Screen at 9, the BackBuffer at 5, the mask at one value, and Escape put
// down in frame `escape_frame` of the transition (0: never).
void prepare(std::uint8_t mask_value, std::uint32_t escape_frame) {
    std::vector<pc::ScheduledKey> keys;
    if (escape_frame != 0) keys.push_back(escape_at(escape_frame - 1));  // read after that frame's retrace
    start_headless_demo(keys);
    fill_frame(screen(), 9);
    fill_frame(back_buffer, 5);
    fill_frame(picture_buffer.image(), mask_value);
}

bool screen_all(std::uint8_t value) {
    return std::all_of(screen().begin(), screen().end(), [=](std::uint8_t v) { return v == value; });
}

TEST(MaskDissolves, AMaskOfOneValueChangesEverythingInFrameVPlusOneAndStillTakes256Frames) {
    for (const Transition& t : TRANSITIONS) {
        for (const int v : {0, 17, 255}) {
            const auto value = static_cast<std::uint8_t>(v);
            // Escape in frame v + 1: steps 0..v-1 ran and changed nothing.
            prepare(value, static_cast<std::uint32_t>(v) + 1);
            EXPECT_THROW(t.run(), DemoExit);
            EXPECT_TRUE(screen_all(9)) << t.name << " " << v;
            // Escape in frame v + 2: step v ran in frame v + 1 and changed every pixel.
            if (v < 255) {
                prepare(value, static_cast<std::uint32_t>(v) + 2);
                EXPECT_THROW(t.run(), DemoExit);
                EXPECT_TRUE(screen_all(t.result)) << t.name << " " << v;
            }
            prepare(value, 0);
            t.run();
            EXPECT_EQ(pc::frame_number(), 256u) << t.name << " " << v;
            EXPECT_TRUE(screen_all(t.result)) << t.name << " " << v;
        }
    }
}

TEST(MaskDissolves, ClearBlanksAndRevealCopiesEveryPixelTouchingOnlyEntryZero) {
    start_headless_demo();
    const auto image = picture_buffer.image();
    for (std::size_t p = 0; p < FRAME_SIZE; ++p) {
        image[p] = static_cast<std::uint8_t>(p * 7 + p / 320);  // every value, spread over the frame
        screen()[p] = static_cast<std::uint8_t>(p % 13 + 1);
        back_buffer[p] = static_cast<std::uint8_t>(p % 251);
    }
    set_colour(0, 40, 41, 42);
    const auto dac_before = pc::vga().dac;

    dissolve_clear();
    EXPECT_TRUE(screen_all(0));
    auto expected_dac = dac_before;
    expected_dac[0] = expected_dac[1] = expected_dac[2] = 0;
    EXPECT_EQ(pc::vga().dac, expected_dac);

    set_colour(0, 40, 41, 42);
    dissolve_reveal();
    EXPECT_TRUE(std::equal(screen().begin(), screen().end(), back_buffer.begin()));
    EXPECT_EQ(pc::vga().dac, expected_dac);
    EXPECT_EQ(pc::frame_number(), 512u);
}

TEST(MaskDissolves, StepsChangeOnlyThePixelsOfTheirValueInOrder) {
    // Escape in frame 4: steps 0, 1 and 2 are done, the rest of the Screen is as it was.
    start_headless_demo({escape_at(3)});
    const auto image = picture_buffer.image();
    for (std::size_t p = 0; p < FRAME_SIZE; ++p) image[p] = static_cast<std::uint8_t>(p % 256);
    fill_frame(screen(), 9);
    fill_frame(back_buffer, 5);
    EXPECT_THROW(dissolve_reveal(), DemoExit);
    for (std::size_t p = 0; p < FRAME_SIZE; ++p) ASSERT_EQ(screen()[p], image[p] < 3 ? 5 : 9) << p;
}

TEST(MaskDissolves, EscapeHeldOnEntryBlackensEntryZeroAndChangesNoPixel) {
    prepare(0, 1);
    set_colour(0, 30, 30, 30);
    EXPECT_THROW(dissolve_reveal(), DemoExit);
    EXPECT_EQ(pc::frame_number(), 1u);
    EXPECT_TRUE(screen_all(9));
    EXPECT_EQ(pc::vga().dac[0] + pc::vga().dac[1] + pc::vga().dac[2], 0);
}

}  // namespace
