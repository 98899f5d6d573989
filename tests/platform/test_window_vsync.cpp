// The frame each display refresh shows with vsync, at the refresh rates monitors report.
#include "platform/present/refresh_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace {

constexpr std::int64_t SECOND_NS = 1'000'000'000;

std::int64_t due(std::int64_t frame) { return frame * SECOND_NS / 70; }

// Two seconds of 70 Hz frames on a display of `hz`, its refreshes offset by `phase_ns`: every
// refresh shows the newest frame due, each shown frame at most one refresh late and in order, and
// only the frames overtaken between two refreshes go unshown.
TEST(RefreshChoice, EachRefreshShowsTheNewestFrameDue) {
    struct Case {
        int hz;
        int unshown_per_second;
        int repeated_refreshes_per_second;  // refreshes that show no new frame
    };
    const Case cases[] = {{60, 10, 0}, {75, 0, 5}, {120, 0, 50}, {144, 0, 74}, {165, 0, 95}};
    // The frame and refresh grids start together, a little apart, or a refresh falls on a frame.
    const std::int64_t phases[] = {0, 1'000'000, -5'000'000, due(3)};
    for (const Case& c : cases) {
        const std::int64_t period = SECOND_NS / c.hz;
        for (const std::int64_t phase : phases) {
            SCOPED_TRACE(testing::Message() << c.hz << " Hz, phase " << phase);
            std::map<std::int64_t, std::int64_t> shown_at;  // refresh -> frame
            int unshown = 0;
            for (std::int64_t frame = 0; frame < 140; ++frame) {
                const pc::RefreshChoice choice = pc::choose_refresh(due(frame), due(frame + 1), phase, period);
                ASSERT_GE(choice.refresh_ns, due(frame));
                ASSERT_LT(choice.refresh_ns - due(frame), period) << "more than one refresh late";
                ASSERT_EQ((choice.refresh_ns - phase) % period, 0) << "not on a refresh";
                if (!choice.shown) {
                    ++unshown;
                    continue;
                }
                ASSERT_TRUE(shown_at.emplace(choice.refresh_ns, frame).second) << "two frames at one refresh";
            }
            EXPECT_NEAR(unshown, 2 * c.unshown_per_second, 1);  // the edges of the two seconds

            // Walk the refreshes from the first frame shown to the last: each shows the newest
            // frame due by then, frames in order, the previous one kept where none is new.
            std::int64_t showing = -1;
            int repeated = 0;
            const std::int64_t first = shown_at.begin()->first, last = shown_at.rbegin()->first;
            for (std::int64_t refresh = first; refresh <= last; refresh += period) {
                const auto found = shown_at.find(refresh);
                if (found == shown_at.end()) {
                    ++repeated;
                } else {
                    ASSERT_GT(found->second, showing) << "out of order";
                    showing = found->second;
                }
                std::int64_t newest_due = refresh * 70 / SECOND_NS;
                while (due(newest_due + 1) <= refresh) ++newest_due;
                while (due(newest_due) > refresh) --newest_due;
                ASSERT_EQ(showing, newest_due) << "at refresh " << refresh;
            }
            // Over the two seconds, less what the edges of the walk leave out.
            EXPECT_NEAR(repeated, 2 * c.repeated_refreshes_per_second, 2);
        }
    }
}

TEST(RefreshChoice, AFrameDueOnARefreshShowsAtIt) {
    const pc::RefreshChoice exact = pc::choose_refresh(1000, 2000, 0, 500);
    EXPECT_TRUE(exact.shown);
    EXPECT_EQ(exact.refresh_ns, 1000);
    // Times before the display's phase round up to the next refresh as well.
    const pc::RefreshChoice before = pc::choose_refresh(-1200, 800, 0, 500);
    EXPECT_EQ(before.refresh_ns, -1000);
    // The successor due at the very refresh overtakes the frame.
    EXPECT_FALSE(pc::choose_refresh(600, 1000, 0, 500).shown);
}

}  // namespace
