// The silent sound output of --nosound: the source taken at the pace of the clock, the frames
// heard never ahead of what was taken, and a pause that holds both.
#include "platform/sdl/silent_audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(SilentAudio, TakesTheSourceAtThePaceOfTheClockAndHoldsWhilePaused) {
    pc::SilentAudio audio;
    std::atomic<std::uint64_t> taken{0};
    const Clock::time_point opened = Clock::now();
    ASSERT_TRUE(audio.open({22050, 1, 8}, [&](std::uint8_t* out, std::size_t frames) {
        std::fill(out, out + frames, 0x80);
        taken += frames;
    }));
    std::this_thread::sleep_for(milliseconds(200));
    const std::uint64_t heard = audio.frames_heard_at(Clock::now());
    const double seconds = std::chrono::duration<double>(Clock::now() - opened).count();
    EXPECT_LE(heard, taken.load());
    EXPECT_GT(heard, 22050 * 0.05);
    EXPECT_LE(heard, 22050 * seconds);
    // Taken a little ahead: a moment just to come is already covered.
    EXPECT_GT(audio.frames_heard_at(Clock::now() + milliseconds(15)), heard);

    audio.set_paused(true);
    const std::uint64_t held = audio.frames_heard_at(Clock::now() + milliseconds(15));
    const std::uint64_t taken_at_pause = taken;
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(taken.load(), taken_at_pause);
    EXPECT_EQ(audio.frames_heard_at(Clock::now() + milliseconds(15)), held);

    audio.set_paused(false);
    EXPECT_GE(audio.frames_heard_at(Clock::now()), held);
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_GT(audio.frames_heard_at(Clock::now()), held);
    EXPECT_GT(taken.load(), taken_at_pause);
    audio.close();
    const std::uint64_t taken_at_close = taken;
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_EQ(taken.load(), taken_at_close);
}

}  // namespace
