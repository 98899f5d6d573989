// How long after its deadline a picture reaches the window system: the wake-up from the sleep
// until the deadline plus the present call itself (the window surface copied to the X server and
// waited for). A running estimate, so that the sound the frame is drawn from is the sound heard
// when the picture is handed over: the median of the last presents (the usual delay, which one
// slow present does not move), plus the mean of how far the last second's presents came from it,
// each counted at most half a frame either way. A row of the music starts anywhere within its
// frame, so the pictures' offsets from the sound spread over the frame and their median moves by
// the pictures' mean lateness: on a busy machine, where one present in six comes 3-6 ms late, the
// median alone would leave the pictures 0.6-0.9 ms late. The cap keeps a stall from moving the
// estimate by more than a tenth of a millisecond.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace pc {

class HandOverDelay {
public:
    static constexpr std::size_t MEASURED = 15;  // presents the median is taken over
    static constexpr std::size_t AVERAGED = 70;  // presents the mean is taken over: a second's
    // Presents measured before there is an estimate: the first present of a window also makes its
    // buffers (6-9 ms against the usual 0.6-0.9), and alone it would be the median.
    static constexpr std::size_t FIRST_ESTIMATE = 3;
    // How far from the median one present counts, either way: half a frame.
    static constexpr std::chrono::nanoseconds MOST_COUNTED{1'000'000'000 / 70 / 2};

    // One present: it returned `delay` after its deadline.
    void add(std::chrono::nanoseconds delay) {
        recent_[next_] = delay;
        next_ = (next_ + 1) % AVERAGED;
        count_ = std::min(count_ + 1, AVERAGED);
    }

    // Zero before the FIRST_ESTIMATE-th present. Presents of the second not measured yet (after
    // the start) count as usual ones.
    std::chrono::nanoseconds estimate() const {
        if (count_ < FIRST_ESTIMATE) return {};
        const std::chrono::nanoseconds usual = median();
        std::chrono::nanoseconds away{};
        for (std::size_t i = 0; i < count_; ++i) away += std::clamp(recent_[i] - usual, -MOST_COUNTED, MOST_COUNTED);
        return usual + away / static_cast<std::int64_t>(AVERAGED);
    }

private:
    // The median of the last MEASURED presents measured (of all, while fewer).
    std::chrono::nanoseconds median() const {
        const std::size_t count = std::min(count_, MEASURED);
        std::array<std::chrono::nanoseconds, MEASURED> last{};
        for (std::size_t i = 0; i < count; ++i) last[i] = recent_[(next_ + AVERAGED - 1 - i) % AVERAGED];
        const auto end = last.begin() + static_cast<std::ptrdiff_t>(count);
        const auto middle = last.begin() + static_cast<std::ptrdiff_t>(count / 2);
        std::nth_element(last.begin(), middle, end);
        return *middle;
    }

    std::array<std::chrono::nanoseconds, AVERAGED> recent_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

}  // namespace pc
