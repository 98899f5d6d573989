// How long after its deadline a picture reaches the window system: the wake-up from the sleep
// until the deadline plus the present call itself (the window surface copied to the X server and
// waited for). A running estimate, the median of the last presents measured, so that the sound
// the frame is drawn from is the sound heard when the picture is handed over, and one slow
// present (a busy server) does not move it.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>

namespace pc {

class HandOverDelay {
public:
    static constexpr std::size_t MEASURED = 15;  // presents the median is taken over
    // Presents measured before there is an estimate: the first present of a window also makes its
    // buffers (6-9 ms against the usual 0.6-0.9), and alone it would be the median.
    static constexpr std::size_t FIRST_ESTIMATE = 3;

    // One present: it returned `delay` after its deadline.
    void add(std::chrono::nanoseconds delay) {
        recent_[next_] = delay;
        next_ = (next_ + 1) % MEASURED;
        count_ = std::min(count_ + 1, MEASURED);
    }

    // The median of the presents measured so far (of the last MEASURED); zero before the
    // FIRST_ESTIMATE-th.
    std::chrono::nanoseconds estimate() const {
        if (count_ < FIRST_ESTIMATE) return {};
        std::array<std::chrono::nanoseconds, MEASURED> sorted = recent_;
        const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
        const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
        std::nth_element(sorted.begin(), middle, end);
        return *middle;
    }

private:
    std::array<std::chrono::nanoseconds, MEASURED> recent_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

}  // namespace pc
