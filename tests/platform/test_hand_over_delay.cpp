// The running estimate of how long after its deadline a picture reaches the window system.
#include "platform/present/hand_over_delay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using std::chrono::microseconds;

struct Case {
    const char* name;
    std::vector<int> delays_us;  // presents in the order measured
    int expected_us;
};

TEST(HandOverDelay, IsTheMedianOfTheLastPresents) {
    // clang-format off
    const Case cases[] = {
        {"none measured yet", {}, 0},
        // The window's first present also makes its buffers: no estimate from it alone.
        {"one present", {760}, 0},
        {"the window's slow first present and one more", {9340, 1350}, 0},
        {"the window's slow first present and two more", {9340, 1350, 1400}, 1400},
        {"a slow present among steady ones", {750, 760, 12000, 770, 740}, 760},
        {"slow presents while the server was busy, outnumbered", {800, 15000, 800, 16000, 800}, 800},
        // Fifteen presents at 1 ms, then sixteen at 3 ms: only the last fifteen count.
        {"the old presents forgotten", {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000,
                                         1000, 1000, 1000, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000,
                                         3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000}, 3000},
        {"a change of window size: the new length once it is most of them", {700, 700, 700, 1400, 1400, 1400, 1400},
         1400},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::HandOverDelay delay;
        for (const int us : c.delays_us) delay.add(microseconds(us));
        EXPECT_EQ(delay.estimate(), microseconds(c.expected_us));
    }
}

}  // namespace
