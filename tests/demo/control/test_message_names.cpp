// Every line either program writes on standard error starts with the name it was started by, as
// a user who runs it through a link of another name (an installed glasswander) sees it: shots,
// the trace, recordings, data files, screen files and the command line.
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class MessageNames : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/message_names_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
        // Links of other names to the programs beside their data files, and to a copy of the demo
        // in a folder of its own, where none of its data files is found.
        fs::create_symlink(DEMO_PROGRAM, folder_ / "glasswander");
        fs::create_symlink(INTRO_PROGRAM, folder_ / "cobalt");
        fs::create_directories(folder_ / "alone");
        fs::copy_file(DEMO_PROGRAM, folder_ / "alone" / "demo");
        fs::create_symlink(folder_ / "alone" / "demo", folder_ / "lonely");
        std::ofstream huge(folder_ / "huge.txt");
        huge << std::string(20000, 'x');
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs `command` in the test folder; what it wrote on standard error. Under `script` the
    // program's standard error is a terminal, where a recording shows its progress.
    std::string errors_of(const std::string& command, bool on_terminal) {
        const std::string run = on_terminal ? "script -qefc '" + command + " >/dev/null' /dev/null > errors 2>&1"
                                            : command + " < /dev/null > /dev/null 2> errors";
        // Most of the commands fail on purpose: only what they say counts.
        [[maybe_unused]] const int status = std::system(("cd '" + folder_.string() + "' && " + run).c_str());
        return read_file(folder_ / "errors");
    }

    fs::path folder_;
};

TEST_F(MessageNames, EveryLineOnStandardErrorStartsWithTheNameAsStarted) {
    const struct {
        const char* what;
        const char* name;
        const char* command;
        bool on_terminal;
    } cases[] = {
        {"shots, one under a taken name", "glasswander",
         "./glasswander --headless --card sb --escape-at 3 --shot 1:s.png --shot 1:s.png", false},
        {"trace that cannot be written", "glasswander",
         "./glasswander --headless --card sb --escape-at 3 --trace /dev/full", false},
        {"refused recording", "glasswander", "./glasswander --record run.avi", false},
        {"recording with its progress", "glasswander", "./glasswander --card gus --escape-at 80 --record run.mp4",
         true},
        {"missing data file", "lonely", "./lonely --headless --card sb", false},
        {"wrong option", "glasswander", "./glasswander --bogus", false},
        {"screen file larger than a screen", "cobalt", "./cobalt --headless --key-at 3 --screen huge.txt", false},
        {"intro recording with its progress", "cobalt", "./cobalt --key-at 40 --record intro.mp4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string said = errors_of(c.command, c.on_terminal);
        EXPECT_FALSE(said.empty());
        // A status line is redrawn in place: each redraw after a carriage return is a line too.
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream redraws(line);
            for (std::string shown; std::getline(redraws, shown, '\r');) {
                if (!shown.empty()) {
                    EXPECT_EQ(shown.rfind(std::string(c.name) + ": ", 0), 0u) << shown;
                }
            }
        }
    }
}

}  // namespace
