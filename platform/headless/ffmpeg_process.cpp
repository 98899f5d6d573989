// ffmpeg children: spawned with their descriptors and a clean signal state, tracked until reaped.
#include "platform/headless/ffmpeg_process.h"

#include "platform/fatal_signals.h"
#include "platform/headless/recording_cleanup.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace pc {
namespace {

constexpr int FIRST_FILE = 3;
// Descriptors are copied above the children's numbers first, so that no dup2 overwrites one
// that a later dup2 still reads.
constexpr int ABOVE_CHILD_FILES = 16;

// Waits without reaping: the process stays a zombie, so its id cannot be reused while the
// fatal-signal clean-up may still kill it.
siginfo_t wait_without_reaping(pid_t pid) {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    return info;
}

void reap(pid_t pid) {
    untrack_child(pid);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::string ffmpeg_file_argument(std::size_t number) {
    return "file:/proc/self/fd/" + std::to_string(FIRST_FILE + static_cast<int>(number));
}

bool ffmpeg_installed() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

pid_t start_ffmpeg(const std::vector<std::string>& arguments, const std::vector<int>& files, int input, int log) {
    if (files.size() + FIRST_FILE > ABOVE_CHILD_FILES) throw std::logic_error("too many files for ffmpeg");
    std::vector<char*> argv;
    std::string program = "ffmpeg";
    argv.push_back(program.data());
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    std::vector<int> copies;
    for (int fd : files) copies.push_back(fcntl(fd, F_DUPFD_CLOEXEC, ABOVE_CHILD_FILES));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (log >= 0) posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
    for (std::size_t i = 0; i < copies.size(); ++i)
        posix_spawn_file_actions_adddup2(&actions, copies[i], FIRST_FILE + static_cast<int>(i));

    // The child starts with no signal blocked and SIGPIPE at its default, whatever this program
    // holds or ignores for itself; an ignored SIGHUP (nohup) stays ignored. In a process group of
    // its own (it never touches the terminal), Ctrl+C reaches only this program, which ends it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = 0;
    int error = 0;
    {
        const FatalSignalsHeld held;  // started and tracked as one step
        error = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
        if (error == 0) track_child(pid);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : copies) close(fd);
    if (error != 0) throw std::runtime_error("cannot start ffmpeg");
    return pid;
}

bool wait_for_ffmpeg(pid_t pid) {
    const siginfo_t info = wait_without_reaping(pid);
    reap(pid);
    return info.si_code == CLD_EXITED && info.si_status == 0;
}

void end_ffmpeg(pid_t pid) {
    kill(pid, SIGKILL);
    wait_without_reaping(pid);
    reap(pid);
}

}  // namespace pc
