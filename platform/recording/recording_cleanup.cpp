// The clean-up of a recording cut short by a signal: fixed tables that the handler can read
// without locks or allocation.
#include "platform/recording/recording_cleanup.h"

#include "platform/fatal_signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace pc {
namespace {

constexpr std::size_t MAX_CHILDREN = 64;
std::array<std::atomic<pid_t>, MAX_CHILDREN> children{};

char partial_path[PATH_MAX];
std::atomic<bool> partial_tracked{false};

// Async-signal-safe: kill, waitpid and unlink only.
void undo_recording() {
    for (auto& child : children)
        if (const pid_t pid = child.load(); pid > 0) kill(pid, SIGKILL);
    for (auto& child : children)
        if (const pid_t pid = child.exchange(0); pid > 0) waitpid(pid, nullptr, 0);
    if (partial_tracked.exchange(false)) unlink(partial_path);
}

}  // namespace

void track_child(pid_t pid) {
    on_fatal_signal(undo_recording);
    for (auto& child : children) {
        pid_t empty = 0;
        if (child.compare_exchange_strong(empty, pid)) return;
    }
    throw std::logic_error("too many ffmpeg processes at once");
}

void untrack_child(pid_t pid) {
    for (auto& child : children) {
        pid_t tracked = pid;
        if (child.compare_exchange_strong(tracked, 0)) return;
    }
}

void track_partial_file(const char* path) {
    partial_tracked = false;
    if (!path) return;
    if (std::strlen(path) >= sizeof partial_path) throw std::logic_error("partial file name too long");
    std::strcpy(partial_path, path);
    on_fatal_signal(undo_recording);
    partial_tracked = true;
}

}  // namespace pc
