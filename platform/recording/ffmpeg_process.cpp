// ffmpeg children: started with their descriptors and a clean signal state, bound to the
// program's life, tracked until reaped.
#include "platform/recording/ffmpeg_process.h"

#include "platform/fatal_signals.h"
#include "platform/recording/memory_file.h"
#include "platform/recording/recording_cleanup.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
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

// The ffmpeg program on the PATH; empty when there is none.
std::string ffmpeg_program() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string ffmpeg_file_argument(std::size_t number) {
    return "file:/proc/self/fd/" + std::to_string(FIRST_FILE + static_cast<int>(number));
}

void require_ffmpeg() {
    if (ffmpeg_program().empty())
        throw std::runtime_error("cannot record: ffmpeg is not installed (Debian package ffmpeg)");
}

pid_t start_ffmpeg(const std::vector<std::string>& arguments, const std::vector<int>& files, int input, int log) {
    if (files.size() + FIRST_FILE > ABOVE_CHILD_FILES) throw std::logic_error("too many files for ffmpeg");
    std::string program = ffmpeg_program();
    if (program.empty()) throw std::runtime_error("cannot start ffmpeg: it is not on the PATH");
    std::vector<char*> argv;
    std::string name = "ffmpeg";
    argv.push_back(name.data());
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    std::vector<int> copies;
    for (int fd : files) copies.push_back(fcntl(fd, F_DUPFD_CLOEXEC, ABOVE_CHILD_FILES));
    const int null_input = input >= 0 ? -1 : open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int null_output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t parent = getpid();

    pid_t pid = 0;
    {
        const FatalSignalsHeld held;  // started and tracked as one step
        pid = fork();
        if (pid == 0) {
            // Only async-signal-safe calls until exec: the parent has other threads. The child
            // dies with the program, however it ends (SIGKILL included); if the program has
            // already gone before this line, the child goes at once.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            // In a process group of its own (it never touches the terminal), Ctrl+C reaches only
            // this program, which ends it.
            setpgid(0, 0);
            dup2(input >= 0 ? input : null_input, STDIN_FILENO);
            dup2(null_output, STDOUT_FILENO);
            if (log >= 0) dup2(log, STDERR_FILENO);
            for (std::size_t i = 0; i < copies.size(); ++i) dup2(copies[i], FIRST_FILE + static_cast<int>(i));
            // No signal blocked and SIGPIPE at its default, whatever this program holds or
            // ignores for itself; an ignored SIGHUP (nohup) stays ignored, exec resets the rest.
            struct sigaction default_action {};
            default_action.sa_handler = SIG_DFL;
            sigaction(SIGPIPE, &default_action, nullptr);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            execve(program.c_str(), argv.data(), environ);
            _exit(127);
        }
        if (pid > 0) track_child(pid);
    }
    for (int fd : copies) close(fd);
    if (null_input >= 0) close(null_input);
    if (null_output >= 0) close(null_output);
    if (pid < 0) throw std::runtime_error(std::string("cannot start ffmpeg (") + std::strerror(errno) + ")");
    return pid;
}

bool wait_for_ffmpeg(pid_t pid) {
    const siginfo_t info = wait_without_reaping(pid);
    reap(pid);
    return info.si_code == CLD_EXITED && info.si_status == 0;
}

pid_t first_to_end(const std::vector<pid_t>& pids) {
    siginfo_t info{};
    while (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    if (std::find(pids.begin(), pids.end(), info.si_pid) != pids.end()) return info.si_pid;
    wait_without_reaping(pids.front());
    return pids.front();
}

void end_ffmpeg(pid_t pid) {
    kill(pid, SIGKILL);
    wait_without_reaping(pid);
    reap(pid);
}

std::string ffmpeg_last_words(int log) {
    const std::uint64_t size = file_size(log);
    std::string text(std::min<std::uint64_t>(size, 4096), '\0');
    const off_t start = static_cast<off_t>(size - text.size());
    if (pread(log, text.data(), text.size(), start) != static_cast<ssize_t>(text.size())) return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t line = text.find_last_of('\n');
    if (line != std::string::npos) text.erase(0, line + 1);
    return text.empty() ? text : " (ffmpeg: " + text + ")";
}

}  // namespace pc
