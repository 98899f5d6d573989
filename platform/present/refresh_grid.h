// The wall-clock deadlines of the window's refreshes: a fixed grid of 1/70 s slots. A refresh that
// comes late takes the next slot still ahead, so missed slots are skipped, never caught up.
#pragma once

#include <chrono>
#include <cstdint>

namespace pc {

class RefreshGrid {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::int64_t REFRESHES_PER_SECOND = 70;

    void start(Clock::time_point origin) {
        origin_ = origin;
        slot_ = 0;
    }

    // The deadline for the next refresh at time `now`: the slot after the last one used, or, when
    // that one has passed already, the first slot after `now`.
    Clock::time_point next_deadline(Clock::time_point now) {
        slot_ = next_slot(now);
        return slot_time(slot_);
    }

    // The deadline next_deadline would give at `now`, without using it up: when the refresh
    // being prepared falls if it is ready by `now`.
    Clock::time_point deadline_if_ready(Clock::time_point now) const { return slot_time(next_slot(now)); }

    // The slot after the one last handed out: when the next refresh falls if it comes on time.
    Clock::time_point following() const { return slot_time(slot_ + 1); }

private:
    static constexpr std::int64_t NANOSECONDS_PER_SECOND = 1'000'000'000;

    std::int64_t next_slot(Clock::time_point now) const {
        std::int64_t slot = slot_ + 1;
        if (slot_time(slot) <= now) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin_).count();
            slot = elapsed * REFRESHES_PER_SECOND / NANOSECONDS_PER_SECOND;
            while (slot_time(slot) <= now) ++slot;
        }
        return slot;
    }

    // Computed from the slot number, so rounding never accumulates.
    Clock::time_point slot_time(std::int64_t slot) const {
        return origin_ + std::chrono::nanoseconds(slot * NANOSECONDS_PER_SECOND / REFRESHES_PER_SECOND);
    }

    Clock::time_point origin_{};
    std::int64_t slot_ = 0;
};

}  // namespace pc
