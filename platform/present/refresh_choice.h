// With vsync on a display of its own refresh rate: which display refresh shows each 70 Hz frame.
// Every refresh shows the newest frame due by then, so a frame shows at most one refresh late,
// frames never show out of order, and a frame that a newer one overtakes before the next refresh
// is not shown at all (ten of every 70 on a 60 Hz display).
#pragma once

#include <cstdint>

namespace pc {

struct RefreshChoice {
    bool shown;               // false: the next frame is due by the refresh that would show this one
    std::int64_t refresh_ns;  // the refresh that shows it: the first at or after the frame is due
};

// For a frame due at `due_ns` whose successor is due at `next_due_ns`, on a display whose
// refreshes fall at `phase_ns + n * period_ns` (any whole n; times in nanoseconds on one clock).
constexpr RefreshChoice choose_refresh(std::int64_t due_ns, std::int64_t next_due_ns, std::int64_t phase_ns,
                                       std::int64_t period_ns) {
    const std::int64_t since_phase = due_ns - phase_ns;
    // Rounded up towards the next refresh, for times before the phase as well as after.
    std::int64_t refreshes = since_phase / period_ns;
    if (refreshes * period_ns < since_phase) ++refreshes;
    const std::int64_t refresh_ns = phase_ns + refreshes * period_ns;
    return {next_due_ns > refresh_ns, refresh_ns};
}

}  // namespace pc
