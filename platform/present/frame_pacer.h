// When the window's frames show: at their deadlines on the 70 Hz refresh grid, or, with vsync on
// a display that reports its rate, at the display refresh chosen for each (see refresh_choice.h).
// It only decides; the backend sleeps and presents as told.
#pragma once

#include "platform/present/hand_over_delay.h"
#include "platform/present/refresh_grid.h"

#include <chrono>

namespace pc {

class FramePacer {
public:
    using Clock = RefreshGrid::Clock;

    static constexpr auto FRAME_TIME = std::chrono::nanoseconds(1'000'000'000 / RefreshGrid::REFRESHES_PER_SECOND);
    // With vsync the present is issued this long before the refresh it waits for.
    static constexpr auto PRESENT_AHEAD = std::chrono::milliseconds(2);

    // What to do with the frame just drawn: sleep until `wait_until`, then present it when `show`
    // (false: the next frame is due by the refresh that would show it).
    struct Turn {
        Clock::time_point wait_until;
        bool show;
    };

    // The refreshes start at `now`; a zero `refresh_period` means no vsync: the grid alone paces.
    void start(Clock::time_point now, std::chrono::nanoseconds refresh_period);
    // After a pause the grid starts again at `now`; the display's refreshes keep their phase.
    void resume(Clock::time_point now);
    // The turn of the frame drawn by `now`.
    Turn next_turn(Clock::time_point now);
    // The turn is over at `now`: a present with vsync returns at its refresh, which keeps the
    // refreshes' phase (unless it came back more than half a period late); on the grid the
    // picture reached the window system when the present returned, which feeds the estimate of
    // how long after its deadline a frame shows.
    void end_turn(Clock::time_point now);
    // When the frame being drawn will be on the screen: on the grid, its deadline plus the
    // hand-over estimate; its deadline is the slot after the last one, or the first slot after
    // the end of the last turn when that turn ran past it.
    Clock::time_point next_shown() const { return next_shown_; }

private:
    // When a frame due at `due` will be on the screen.
    Clock::time_point shown_time(Clock::time_point due) const;

    RefreshGrid grid_;
    std::chrono::nanoseconds refresh_period_{};  // zero: no vsync
    Clock::time_point refresh_phase_{};          // a moment a refresh was seen
    Clock::time_point refresh_{};                // the refresh the present of this turn waits for
    bool presented_with_vsync_ = false;          // this turn presents at `refresh_`
    Clock::time_point due_{};                    // the deadline of this turn on the grid
    HandOverDelay hand_over_;
    Clock::time_point next_shown_{};
};

}  // namespace pc
