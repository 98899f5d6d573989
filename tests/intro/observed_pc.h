// Test set-up for the intro's scenes: a fresh headless virtual PC that calls back at every refresh.
#pragma once

#include "platform/machine.h"
#include "platform/pc.h"
#include "tests/platform/headless_pc.h"

#include <functional>
#include <utility>
#include <vector>

// `at_refresh` runs at the start of every vertical retrace, when the display shows the frame just
// scanned (the trace's label is asked for then; the trace itself goes nowhere).
inline void start_observed_pc(std::function<void()> at_refresh, std::vector<pc::ScheduledKey> keys = {}) {
    pc::MachineOptions options;
    options.trace_file = "/dev/null";
    options.keys = std::move(keys);
    start_headless_pc(options);
    pc::set_trace_label([at_refresh = std::move(at_refresh)] {
        at_refresh();
        return pc::TraceLabel{};
    });
}

// A space key pressed at the start of `frame`.
inline pc::ScheduledKey key_press_at(std::uint32_t frame) { return {frame, pc::SCAN_SPACE, ' '}; }
