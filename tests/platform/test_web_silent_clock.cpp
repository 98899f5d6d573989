// The page's --nosound clock takes the music at the pace of time and tells what was taken.
#include "platform/web/silent_clock.h"

#include <gtest/gtest.h>

namespace {

using Clock = pc::SilentClock::Clock;
using std::chrono::milliseconds;

TEST(WebSilentClock, FramesHeardFollowTheClockButNeverPassWhatWasTaken) {
    pc::SilentClock clock;
    std::uint64_t frames_taken = 0;
    clock.open({22050, 1, 8}, [&](std::uint8_t*, std::size_t frames) { frames_taken += frames; });
    const Clock::time_point opened = Clock::now();  // just after the clock's own start

    clock.take_until(opened + milliseconds(200));
    EXPECT_NEAR(static_cast<double>(frames_taken), 22050 * 0.2, 22050 * 0.01);
    EXPECT_NEAR(static_cast<double>(clock.frames_heard_at(opened + milliseconds(100))), 22050 * 0.1, 22050 * 0.01);
    EXPECT_EQ(clock.frames_heard_at(opened + milliseconds(5000)), frames_taken);  // not taken yet: not heard
    EXPECT_EQ(clock.frames_heard_at(opened), frames_taken);                       // never back
    clock.close();
    EXPECT_EQ(clock.frames_heard_at(opened + milliseconds(9000)), frames_taken);
}

}  // namespace
