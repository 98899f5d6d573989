// The demo on a terminal (a pseudo-terminal here): whichever signal ends it, at a prompt or during
// the show, the terminal is left in the mode it was found in; and a SIGHUP that whoever started it
// ignores (nohup) stays ignored.
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

struct OnTerminal {
    pid_t pid = -1;
    int master = -1;
    std::string seen;  // what it has printed so far
};

class DemoOnTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("demo_terminal_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        if (demo_.master >= 0) close(demo_.master);
        if (demo_.pid > 0 && waitpid(demo_.pid, nullptr, WNOHANG) == 0) {
            kill(demo_.pid, SIGKILL);
            waitpid(demo_.pid, nullptr, 0);
        }
        fs::remove_all(folder_);
    }

    // Starts demo on a new terminal, in the test folder; with `ignore_hangup` as under nohup.
    void start(const std::vector<std::string>& arguments, bool ignore_hangup = false) {
        int slave = -1;
        ASSERT_EQ(openpty(&demo_.master, &slave, nullptr, nullptr, nullptr), 0);
        std::vector<std::string> command = {DEMO_PROGRAM};
        command.insert(command.end(), arguments.begin(), arguments.end());
        demo_.pid = start_child(command, {.folder = folder_, .terminal = slave, .before_exec = [ignore_hangup] {
                                              if (ignore_hangup) signal(SIGHUP, SIG_IGN);
                                              const rlimit no_core{0, 0};  // SIGQUIT dumps no core here
                                              setrlimit(RLIMIT_CORE, &no_core);
                                          }});
        close(slave);  // only the demo holds it now: reading fails once the demo has ended
        ASSERT_GE(demo_.pid, 0);
        ASSERT_EQ(tcgetattr(demo_.master, &found_), 0);
    }

    // Reads what the demo prints until `text` has appeared; false after 60 s without it.
    bool wait_for_text(const std::string& text) {
        const auto deadline = steady_clock::now() + std::chrono::seconds(60);
        while (demo_.seen.find(text) == std::string::npos) {
            if (steady_clock::now() > deadline) return false;
            pollfd output{demo_.master, POLLIN, 0};
            if (poll(&output, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t got = read(demo_.master, buffer, sizeof buffer);
            if (got <= 0) return false;
            demo_.seen.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    // Waits until the terminal echoes no more: the demo has taken it over.
    bool wait_for_no_echo() {
        const auto deadline = steady_clock::now() + std::chrono::seconds(10);
        termios now{};
        while (tcgetattr(demo_.master, &now) == 0 && (now.c_lflag & ECHO)) {
            if (steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The demo's end, reading on so that it never blocks on a full terminal.
    int wait_for_end() {
        int status = 0;
        while (waitpid(demo_.pid, &status, WNOHANG) == 0) wait_for_text("\x01");  // never printed: reads on
        demo_.pid = -1;
        return status;
    }

    ::testing::AssertionResult terminal_as_found() const {
        termios now{};
        if (tcgetattr(demo_.master, &now) != 0) return ::testing::AssertionFailure() << "the terminal is gone";
        if (now.c_iflag != found_.c_iflag || now.c_oflag != found_.c_oflag || now.c_lflag != found_.c_lflag ||
            now.c_cc[VMIN] != found_.c_cc[VMIN] || now.c_cc[VTIME] != found_.c_cc[VTIME])
            return ::testing::AssertionFailure()
                   << std::hex << "lflag " << now.c_lflag << " instead of " << found_.c_lflag << ", iflag "
                   << now.c_iflag << " instead of " << found_.c_iflag;
        return ::testing::AssertionSuccess();
    }

    fs::path folder_;
    OnTerminal demo_;
    termios found_{};
};

TEST_F(DemoOnTerminal, EachSignalLeavesTheTerminalAsItWasFound) {
    const bool can_record = ffmpeg_installed();
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        for (const bool at_prompt : {true, false}) {
            if (!at_prompt && !can_record) continue;
            SCOPED_TRACE(std::string(strsignal(signal_number)) + (at_prompt ? " at a prompt" : " during the show"));
            fs::remove(folder_ / "run.mp4");
            demo_ = {};
            // A recording makes the headless show last long enough to be interrupted.
            if (at_prompt) {
                start({"--headless"});
                ASSERT_TRUE(wait_for_text("Select sound card")) << demo_.seen;
                ASSERT_TRUE(wait_for_no_echo());
            } else {
                start({"--card", "gus", "--record", "run.mp4"});
                ASSERT_TRUE(wait_for_text("% done")) << demo_.seen;
            }
            // INT and QUIT come from the keyboard, as a user sends them; the others from kill.
            if (signal_number == SIGINT || signal_number == SIGQUIT) {
                const char key = static_cast<char>(found_.c_cc[signal_number == SIGINT ? VINTR : VQUIT]);
                ASSERT_EQ(write(demo_.master, &key, 1), 1);
            } else {
                kill(demo_.pid, signal_number);
            }
            const int status = wait_for_end();
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
            EXPECT_TRUE(terminal_as_found());
            EXPECT_FALSE(fs::exists(folder_ / "run.mp4"));
            close(demo_.master);
        }
    }
    demo_ = {};
}

TEST_F(DemoOnTerminal, IgnoredHangupStaysIgnoredAtAPrompt) {
    start({"--headless", "--escape-at", "10"}, true);
    ASSERT_TRUE(wait_for_text("Select sound card"));
    ASSERT_TRUE(wait_for_no_echo());
    kill(demo_.pid, SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(waitpid(demo_.pid, nullptr, WNOHANG), 0) << "SIGHUP ended the demo";
    ASSERT_EQ(write(demo_.master, "227", 3), 3);
    EXPECT_TRUE(wait_for_text("Made in 1996"));
    const int status = wait_for_end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(terminal_as_found());
}

// The recording's progress line says how far it is and how long is left, and is ended before the
// end message, which starts a line of its own.
TEST_F(DemoOnTerminal, RecordingProgressEndsBeforeTheEndMessage) {
    if (!ffmpeg_installed()) GTEST_SKIP() << "ffmpeg is not installed";
    start({"--card", "gus", "--escape-at", "400", "--record", "run.mp4"});
    ASSERT_TRUE(wait_for_text("Made in 1996"));
    const int status = wait_for_end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << demo_.seen;
    const std::size_t progress = demo_.seen.find("\rdemo: recording run.mp4: ");
    ASSERT_NE(progress, std::string::npos) << demo_.seen;
    const std::string line = demo_.seen.substr(progress + 1, demo_.seen.find('\r', progress + 1) - progress - 1);
    EXPECT_NE(line.find("% done, about "), std::string::npos) << line;
    EXPECT_NE(line.find(" s left"), std::string::npos) << line;
    const std::size_t message = demo_.seen.find("Glasswander / Veltrix");
    ASSERT_NE(message, std::string::npos);
    ASSERT_GT(message, 0u);
    EXPECT_EQ(demo_.seen[message - 1], '\n') << demo_.seen;
    EXPECT_TRUE(fs::exists(folder_ / "run.mp4"));
}

}  // namespace
