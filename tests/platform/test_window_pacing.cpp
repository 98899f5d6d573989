// The window's refresh deadlines on their 70 Hz grid, the frame pacer on the grid or on a
// display's refreshes, and the estimate of the sound being heard.
#include "platform/present/frame_pacer.h"
#include "platform/present/refresh_grid.h"
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <vector>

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

// Without vsync every frame shows at its slot; the frame being drawn is foreseen at the next.
TEST(FramePacer, OnTheGridEachFrameShowsAtItsSlot) {
    pc::FramePacer pacer;
    const Clock::time_point origin{};
    pacer.start(origin, nanoseconds(0));
    EXPECT_EQ(pacer.next_shown(), slot(origin, 1));
    Clock::time_point now = origin;
    for (std::int64_t n = 1; n <= 140; ++n) {
        const pc::FramePacer::Turn turn = pacer.next_turn(now + microseconds(3000));
        ASSERT_TRUE(turn.show);
        ASSERT_EQ(turn.wait_until, slot(origin, n));
        now = turn.wait_until;
        pacer.end_turn(now);
        ASSERT_EQ(pacer.next_shown(), slot(origin, n + 1));
    }
}

// On the grid, the frame being drawn is foreseen when its present is expected to return: its slot
// plus the estimate of how long after their slots the presents return (hand_over_delay.h).
TEST(FramePacer, OnTheGridTheFrameIsForeseenWhenItsPresentReturns) {
    struct Case {
        const char* name;
        std::vector<int> returns_us;  // how long after its slot each present returns
        double foreseen_us;           // after the next slot, once all have returned
    };
    const Case cases[] = {
        {"a steady 0.76 ms present", {760, 760, 760, 760}, 760},
        {"one present held up by a busy server: half a frame of it, over a second",
         {1000, 1000, 9000, 1000, 1000},
         1000 + 7142.857 / 70},
        {"a full screen's longer presents", {760, 760, 1000, 1000, 1000}, 1000 - 2 * 240.0 / 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::FramePacer pacer;
        const Clock::time_point origin{};
        pacer.start(origin, nanoseconds(0));
        std::int64_t n = 0;
        for (const int back_us : c.returns_us) {
            const pc::FramePacer::Turn turn = pacer.next_turn(slot(origin, n) + microseconds(2000));
            ASSERT_EQ(turn.wait_until, slot(origin, ++n));
            pacer.end_turn(turn.wait_until + microseconds(back_us));
        }
        EXPECT_NEAR(static_cast<double>((pacer.next_shown() - slot(origin, n + 1)).count()), c.foreseen_us * 1000, 1.0);
    }
}

// A present that comes back past the next slot (the program or the window system held up): the
// frame drawn next is foreseen at the first slot still ahead, where it then goes, not at the slot
// gone by, whose sound would be behind what is heard by then.
TEST(FramePacer, AfterALatePresentTheNextFrameIsForeseenAtTheFirstSlotAhead) {
    struct Case {
        int back_us;         // how long after its slot the late present returns
        std::int64_t slots;  // the slot the next frame is foreseen at, after the late one's
    };
    const Case cases[] = {{760, 1}, {12'000, 1}, {15'000, 2}, {123'000, 9}, {206'000, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.back_us);
        pc::FramePacer pacer;
        const Clock::time_point origin{};
        pacer.start(origin, nanoseconds(0));
        std::int64_t n = 0;
        for (int frame = 0; frame < 20; ++frame) {
            const pc::FramePacer::Turn turn = pacer.next_turn(slot(origin, n) + microseconds(2000));
            ASSERT_EQ(turn.wait_until, slot(origin, ++n));
            pacer.end_turn(turn.wait_until + microseconds(760));
        }
        const pc::FramePacer::Turn late = pacer.next_turn(slot(origin, n) + microseconds(2000));
        ASSERT_EQ(late.wait_until, slot(origin, ++n));
        const Clock::time_point back = late.wait_until + microseconds(c.back_us);
        pacer.end_turn(back);
        // One late present moves the estimate of how long presents take by a tenth of a
        // millisecond at most.
        EXPECT_GE(pacer.next_shown(), slot(origin, n + c.slots) + microseconds(760));
        EXPECT_LE(pacer.next_shown(), slot(origin, n + c.slots) + microseconds(760 + 103));
        // Drawn in 2 ms, the next frame goes to the slot foreseen.
        EXPECT_EQ(pacer.next_turn(back + microseconds(2000)).wait_until, slot(origin, n + c.slots));
    }
}

// With vsync on a display of its own rate, whose present returns at the display's next refresh:
// once the pacer has seen one refresh, every present goes out just before a refresh of the
// display, never before the moment foreseen for the sound, one refresh at most per frame, and only the frames
// overtaken before a refresh are skipped. A present that comes back more than half a period late
// (the program was not scheduled) does not move the refreshes' phase.
TEST(FramePacer, WithVsyncFramesGoToTheDisplaysRefreshes) {
    struct Case {
        int hz;
        std::int64_t display_phase_us;  // the display's refreshes, against the pacer's start
        std::int64_t back_late_us;      // how long after the refresh each present returns
        int skipped;                    // of 70 frames; -1: not counted (late returns skip slots)
    };
    const Case cases[] = {{60, 0, 0, 10}, {60, 3000, 0, 10}, {75, 5000, 0, 0}, {144, 1000, 0, 0}, {60, 0, 12'000, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, phase " << c.display_phase_us << " us, back " << c.back_late_us
                                        << " us late");
        const nanoseconds period(1'000'000'000 / c.hz);
        const Clock::time_point origin{};
        const Clock::time_point display_origin = origin + microseconds(c.display_phase_us);
        // The display's first refresh at or after `time`.
        const auto display_refresh = [&](Clock::time_point time) {
            const std::int64_t periods = ((time - display_origin).count() + period.count() - 1) / period.count();
            return display_origin + periods * period;
        };
        pc::FramePacer pacer;
        pacer.start(origin, period);
        Clock::time_point now = origin;
        Clock::time_point last_refresh = origin;
        int shown = 0;
        int skipped = 0;
        int foreseen_exactly = 0;
        for (int frame = 0; frame < 70; ++frame) {
            const Clock::time_point foreseen = pacer.next_shown();
            const pc::FramePacer::Turn turn = pacer.next_turn(now);
            if (!turn.show) {
                ++skipped;
                now = turn.wait_until;
                pacer.end_turn(now);
                continue;
            }
            const Clock::time_point planned = turn.wait_until + pc::FramePacer::PRESENT_AHEAD;
            const Clock::time_point refresh = display_refresh(turn.wait_until);
            if (shown > 0) {
                EXPECT_EQ(planned, refresh) << frame;
            }
            // Where the frame came after its slot, the grid skipped to a later one.
            EXPECT_LE(foreseen, planned) << frame;
            if (foreseen == planned) ++foreseen_exactly;
            EXPECT_GT(refresh, last_refresh) << frame;
            last_refresh = refresh;
            ++shown;
            now = refresh + microseconds(c.back_late_us);
            pacer.end_turn(now);
        }
        if (c.skipped >= 0) {  // on time: mostly foreseen to the nanosecond
            EXPECT_EQ(skipped, c.skipped);
            EXPECT_GT(foreseen_exactly, shown / 2);
        }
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
