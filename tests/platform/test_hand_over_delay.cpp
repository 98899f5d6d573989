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
    double expected_us;
};

// The usual delay (the median of the last 15) plus the mean of how far each of the last 70 came
// from it, at most half a frame (7142.857 us) either way, over 70 presents however many were
// measured.
TEST(HandOverDelay, IsTheUsualDelayPlusTheMeanLatenessOfTheLastSecond) {
    const std::vector<int> busy_machine = [] {  // every fifth present 4 ms late, for a second
        std::vector<int> delays;
        for (int i = 0; i < 70; ++i) delays.push_back(i % 5 == 4 ? 5000 : 1000);
        return delays;
    }();
    std::vector<int> stall(69, 1000);  // a second on time, then a present 200 ms late
    stall.push_back(200'000);
    std::vector<int> forgotten(15, 1000);  // a second at 3 ms after presents at 1 ms
    forgotten.insert(forgotten.end(), 70, 3000);
    // clang-format off
    const Case cases[] = {
        {"none measured yet", {}, 0},
        // The window's first present also makes its buffers: no estimate from it alone.
        {"one present", {760}, 0},
        {"the window's slow first present and one more", {9340, 1350}, 0},
        {"the window's slow first present and two more: half a frame of it counts",
         {9340, 1350, 1400}, 1400 + (7142.857 - 50) / 70},
        {"a slow present among steady ones", {750, 760, 12000, 770, 740}, 760 + (7142.857 - 20) / 70},
        {"slow presents while the server was busy, outnumbered", {800, 15000, 800, 16000, 800},
         800 + 2 * 7142.857 / 70},
        {"a busy machine: the late fifth counts in full", busy_machine, 1000 + 14 * 4000.0 / 70},
        {"a stall counts half a frame", stall, 1000 + 7142.857 / 70},
        {"the presents before the last second forgotten", forgotten, 3000},
        {"a change of window size: the new length once it is most of them", {700, 700, 700, 1400, 1400, 1400, 1400},
         1400 - 3 * 700.0 / 70},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::HandOverDelay delay;
        for (const int us : c.delays_us) delay.add(microseconds(us));
        EXPECT_NEAR(static_cast<double>(delay.estimate().count()), c.expected_us * 1000, 1.0);
    }
}

}  // namespace
