// The window's frame pacing on the refresh grid, or on the display's own refreshes.
#include "platform/present/frame_pacer.h"

#include "platform/present/refresh_choice.h"

namespace pc {
namespace {

std::int64_t nanoseconds_of(FramePacer::Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

FramePacer::Clock::time_point time_of(std::int64_t nanoseconds) {
    return FramePacer::Clock::time_point(std::chrono::nanoseconds(nanoseconds));
}

}  // namespace

void FramePacer::start(Clock::time_point now, std::chrono::nanoseconds refresh_period) {
    refresh_period_ = refresh_period;
    grid_.start(now);
    // A first guess at the phase, until a present with vsync corrects it in end_turn.
    refresh_phase_ = now;
    next_shown_ = grid_.following();
}

void FramePacer::resume(Clock::time_point now) {
    grid_.start(now);
    next_shown_ = shown_time(grid_.following());
}

FramePacer::Turn FramePacer::next_turn(Clock::time_point now) {
    const Clock::time_point due = grid_.next_deadline(now);
    due_ = due;
    // Cleared for each turn, so that after a frame that is not shown end_turn leaves the phase
    // alone.
    presented_with_vsync_ = false;
    if (refresh_period_.count() <= 0) return {due, true};
    // The frame's span is one grid slot, about 14.3 ms. At 60 Hz refreshes come 16.7 ms apart, so
    // some spans hold none and their frames go unshown.
    const RefreshChoice choice = choose_refresh(nanoseconds_of(due), nanoseconds_of(due + FRAME_TIME),
                                                nanoseconds_of(refresh_phase_), refresh_period_.count());
    if (!choice.shown) return {due, false};
    refresh_ = time_of(choice.refresh_ns);
    presented_with_vsync_ = true;
    return {refresh_ - PRESENT_AHEAD, true};
}

void FramePacer::end_turn(Clock::time_point now) {
    // At 60 Hz half a period is 8.3 ms: a present back 1 ms after its refresh sets the phase to
    // `now`, one 10 ms late leaves it at the predicted refresh. This precedes shown_time, which
    // reads the phase.
    if (presented_with_vsync_) refresh_phase_ = now - refresh_ < refresh_period_ / 2 ? now : refresh_;
    if (refresh_period_.count() <= 0) hand_over_.add(now - due_);
    // After a present that came back late the next frame takes the first slot still ahead.
    next_shown_ = shown_time(grid_.deadline_if_ready(now));
}

FramePacer::Clock::time_point FramePacer::shown_time(Clock::time_point due) const {
    if (refresh_period_.count() <= 0) return due + hand_over_.estimate();
    // `shown` is not looked at, so even a frame that next_turn will skip gets a time.
    return time_of(choose_refresh(nanoseconds_of(due), nanoseconds_of(due + FRAME_TIME), nanoseconds_of(refresh_phase_),
                                  refresh_period_.count())
                       .refresh_ns);
}

}  // namespace pc
