// What a fatal signal must undo of a recording under way: the ffmpeg processes it started are
// killed and waited for, and a partial file that has a name is removed. (Everything else a
// recording holds is in unnamed memory or unnamed files, which go with the process.)
#pragma once

#include <sys/types.h>

namespace pc {

// Tracks a running child; throws std::logic_error when too many are tracked.
void track_child(pid_t pid);
void untrack_child(pid_t pid);

// The path of a partial file to remove (one at a time); nullptr: none.
void track_partial_file(const char* path);

}  // namespace pc
