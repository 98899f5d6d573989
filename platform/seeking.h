// Seeking: the show reaches any moment by running unseen and unheard in virtual time on the same
// machine, then goes on in real time from exactly there. The program names its chapters as it
// begins them and hands its show to run_show; the host's keys ask for jumps.
#pragma once

#include "platform/seek_plan.h"

#include <functional>
#include <string_view>
#include <vector>

namespace pc {

// The program begins a chapter of its show: the refresh to come is the chapter's first frame.
void begin_chapter(std::string_view name);
// The chapters begun so far in this run, in the order they began.
const std::vector<Chapter>& chapters_begun();

// Runs `show`: everything that follows the program's questions (the machine's state then is the
// show's start). At a jump the show is stopped at its next refresh and started again from that
// state, unseen up to the target; the questions are not asked again. Returns what the last run
// of `show` returns.
int run_show(const std::function<int()>& show);

// A jump asked for by a host key (to_frame: to `frame`); it is made at the next refresh.
void request_seek(SeekKind kind, std::uint32_t frame = 0);

// True when the show ran but ended before any of its refreshes was seen: the start asked for
// never came (it lay past the end).
bool show_start_missed();

}  // namespace pc
