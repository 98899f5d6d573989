// The terminal that starts a program, while the window shows the show: what is typed into it is
// not echoed, is thrown away at the end instead of reaching the shell, and the terminal is left in
// the mode it was found in. Both programs run on a pseudo-terminal, in a window (run this test
// through with_xvfb.sh).
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* TYPED = "typed while the show runs\r";

struct Outcome {
    bool echo_went_off = false;
    int exit_status = -1;    // or minus the signal that ended the program
    std::string shown;       // everything the terminal received from the program
    int left_for_the_shell;  // bytes still waiting to be read once the program has ended
    termios before{}, after{};
};

// Everything the program has written to the terminal so far.
void drain(int master, std::string& shown) {
    char buffer[4096];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0) return;
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) return;
        shown.append(buffer, static_cast<std::size_t>(got));
    }
}

// Starts the program on a new terminal, answers its prompts with `answers`, waits until the show
// has turned echo off, types into the terminal and lets the program end, or ends it with
// `signal_number` a moment later.
Outcome run_on_terminal(std::vector<std::string> arguments, const std::string& answers, int signal_number) {
    Outcome outcome;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return outcome;
    tcgetattr(slave, &outcome.before);
    const pid_t child = start_child(arguments, {.terminal = slave});
    (void)!write(master, answers.data(), answers.size());
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    termios mode{};
    while (Clock::now() < deadline) {
        drain(master, outcome.shown);
        if (tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ECHO) == 0) {
            outcome.echo_went_off = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    (void)!write(master, TYPED, std::strlen(TYPED));
    if (signal_number != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(child, signal_number);
    }
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        drain(master, outcome.shown);
        if (Clock::now() > deadline + std::chrono::seconds(20)) kill(child, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    drain(master, outcome.shown);
    outcome.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    outcome.left_for_the_shell = -1;
    ioctl(slave, FIONREAD, &outcome.left_for_the_shell);
    tcgetattr(slave, &outcome.after);
    close(master);
    close(slave);
    return outcome;
}

TEST(TerminalDuringShow, TypedKeysAreNeitherEchoedNorLeftAndTheModeIsAsFound) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string answers;  // typed at the start: the demo's prompts
        int signal_number;    // sent during the show, or 0
    };
    const Case cases[] = {
        {"demo after its prompts", {DEMO_PROGRAM, "--escape-at", "140"}, "127", 0},
        {"demo with --card", {DEMO_PROGRAM, "--card", "sb", "--escape-at", "140"}, "", 0},
        {"demo ended by TERM", {DEMO_PROGRAM, "--card", "gus"}, "", SIGTERM},
        {"intro", {INTRO_PROGRAM, "--key-at", "100"}, "", 0},
        {"intro ended by INT", {INTRO_PROGRAM}, "", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run_on_terminal(c.arguments, c.answers, c.signal_number);
        EXPECT_TRUE(outcome.echo_went_off);
        EXPECT_EQ(outcome.exit_status, -c.signal_number) << outcome.shown;
        EXPECT_EQ(outcome.shown.find("typed while"), std::string::npos) << outcome.shown;
        EXPECT_EQ(outcome.left_for_the_shell, 0);
        EXPECT_EQ(outcome.after.c_lflag, outcome.before.c_lflag);
        EXPECT_EQ(outcome.after.c_iflag, outcome.before.c_iflag);
        EXPECT_EQ(outcome.after.c_oflag, outcome.before.c_oflag);
        EXPECT_EQ(std::memcmp(outcome.after.c_cc, outcome.before.c_cc, sizeof outcome.before.c_cc), 0);
    }
}

// The state letter of a process in /proc (R, S, T for stopped, Z...); 0 when it has gone.
char process_state(pid_t pid) {
    FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!stat) return 0;
    char line[512] = {};
    const std::size_t got = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    const char* end_of_name = std::strrchr(line, ')');
    return got > 0 && end_of_name ? end_of_name[2] : 0;
}

// Waits until `done` is true, for at most 20 s.
template <typename Test>
bool wait_until(Test done) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Ctrl+Z and fg, as a shell with job control does them: the program runs as a job in a process
// group of its own, in the terminal's foreground, under a parent in its session. Stopped, the
// program leaves the terminal as it found it (line mode and echo at a prompt, echo during the
// show); continued, it takes its own mode again.
TEST(TerminalDuringShow, StoppedTheTerminalIsAsFoundContinuedItIsTheProgramsAgain) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        tcflag_t own;  // the local mode bits the program clears while it runs
    };
    const Case cases[] = {
        {"demo at a prompt", {DEMO_PROGRAM}, ICANON | ECHO},
        {"demo during the show", {DEMO_PROGRAM, "--card", "gus"}, ECHO},
        {"intro during the show", {INTRO_PROGRAM}, ECHO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int master = -1, slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios found{};
        tcgetattr(slave, &found);
        // A shell with the terminal, running the program as a job in the foreground.
        const pid_t shell = fork();
        if (shell == 0) {
            attach_terminal(slave);
            close(master);
            close(slave);
            const pid_t job = start_child(c.arguments, {.before_exec = [] {
                                              setpgid(0, 0);
                                              signal(SIGTTOU, SIG_IGN);  // taking the foreground from the background
                                              tcsetpgrp(STDIN_FILENO, getpid());
                                              signal(SIGTTOU, SIG_DFL);
                                          }});
            setpgid(job, job);
            int status = 0;
            while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
            }
            _exit(0);
        }
        std::string shown;
        pid_t job = 0;
        ASSERT_TRUE(wait_until([&] {
            FILE* listing = std::fopen(
                ("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children").c_str(), "r");
            if (listing) {
                if (std::fscanf(listing, "%d", &job) != 1) job = 0;
                std::fclose(listing);
            }
            return job > 0;
        }));
        termios mode{};
        const auto own_mode_on = [&] {
            drain(master, shown);
            return tcgetattr(slave, &mode) == 0 && (mode.c_lflag & c.own) == 0;
        };
        EXPECT_TRUE(wait_until(own_mode_on)) << shown;
        (void)!write(master, "\x1a", 1);  // Ctrl+Z
        EXPECT_TRUE(wait_until([&] { return process_state(job) == 'T'; }));
        tcgetattr(slave, &mode);
        EXPECT_EQ(mode.c_lflag, found.c_lflag);
        kill(-job, SIGCONT);  // fg, to the whole job as a shell does
        EXPECT_TRUE(wait_until(own_mode_on)) << shown;
        kill(job, SIGTERM);
        kill(job, SIGCONT);
        waitpid(shell, nullptr, 0);
        tcgetattr(slave, &mode);
        EXPECT_EQ(mode.c_lflag, found.c_lflag);
        close(master);
        close(slave);
    }
}

}  // namespace
