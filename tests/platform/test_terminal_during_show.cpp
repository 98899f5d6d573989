// The terminal that starts a program, while the window shows the show: what is typed into it is
// not echoed, is thrown away at the end instead of reaching the shell, and the terminal is left in
// the mode it was found in. Both programs run on a pseudo-terminal, in a window (run this test
// through with_xvfb.sh).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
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
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        for (int descriptor : {0, 1, 2}) dup2(slave, descriptor);
        close(master);
        close(slave);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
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

}  // namespace
