// The window's refresh deadlines on their 70 Hz grid, and the estimate of the sound being heard.
#include "platform/present/refresh_grid.h"
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

namespace {

using Clock = pc::RefreshGrid::Clock;
using std::chrono::microseconds;
using std::chrono::nanoseconds;

// Slot n of the grid, to the nanosecond.
Clock::time_point slot(Clock::time_point origin, std::int64_t n) {
    return origin + nanoseconds(n * 1'000'000'000 / 70);
}

TEST(RefreshGrid, AProgramOnTimeGetsEverySlotWithoutDrift) {
    pc::RefreshGrid grid;
    const Clock::time_point origin{};
    grid.start(origin);
    Clock::time_point now = origin;
    for (std::int64_t n = 1; n <= 700; ++n) {
        const Clock::time_point deadline = grid.next_deadline(now);
        ASSERT_EQ(deadline, slot(origin, n));
        now = deadline + microseconds(3000);  // the program's frame takes 3 ms
    }
    EXPECT_EQ(grid.next_deadline(now), origin + std::chrono::seconds(10) + nanoseconds(1'000'000'000 / 70));
}

TEST(RefreshGrid, LateRefreshesSkipMissedSlotsAndNeverBurst) {
    struct Case {
        std::int64_t late_by_us;  // after slot 1 was presented
        std::int64_t expected_slot;
    };
    const Case cases[] = {
        {10'000, 2},   // within the frame: the next slot
        {14'300, 3},   // just past slot 2: it is missed
        {100'000, 9},  // a stall of 7 slots
        {1'000'000, 72},
    };
    for (const Case& c : cases) {
        pc::RefreshGrid grid;
        const Clock::time_point origin{};
        grid.start(origin);
        ASSERT_EQ(grid.next_deadline(origin), slot(origin, 1));
        const Clock::time_point late = slot(origin, 1) + microseconds(c.late_by_us);
        const Clock::time_point deadline = grid.next_deadline(late);
        EXPECT_EQ(deadline, slot(origin, c.expected_slot)) << c.late_by_us;
        EXPECT_GT(deadline, late);
        // After the stall the grid goes on one slot per refresh: no catching up.
        EXPECT_EQ(grid.next_deadline(deadline), slot(origin, c.expected_slot + 1));
    }
}

TEST(AudioHeard, FedLessTheBufferPlusWhatPlaysUntilTheMoment) {
    struct Case {
        std::uint64_t fed;
        std::uint64_t ahead;  // rendered behind what was fed
        double seconds;
        std::uint64_t floor;
        std::uint64_t heard;
    };
    const Case cases[] = {
        {4096, 0, 0.0, 0, 3072},  // right at a callback: the new buffer is still to play
        {4096, 0, 512 / 44100.0, 0, 3584},
        {4096, 0, 1.0, 0, 4096},                               // a starved device: never more than was fed
        {512, 0, 0.0, 0, 0},                                   // less fed than the buffer holds
        {4096, 0, 0.0, 3500, 3500},                            // never below the last answer
        {4096, 0, 300 / 44100.0 + 0.01, 0, 3072 + 300 + 441},  // projected 10 ms on, to a present
        {4096, 0, -441 / 44100.0, 0, 2631},                    // 10 ms before the callback: a delay
        {100, 0, -1.0, 0, 0},                                  // never below nothing
        // Projected past what was fed, into what was rendered ahead, and no further.
        {4096, 2048, 1000 / 44100.0 + 0.01, 0, 3072 + 1000 + 441},
        {4096, 2048, 1.0, 0, 6144},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::estimate_frames_heard(c.fed, 1024, c.ahead, c.seconds, 44100, c.floor), c.heard)
            << c.fed << " " << c.ahead << " " << c.seconds;
}

}  // namespace
