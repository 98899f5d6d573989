// The command line of both programs.
#include "platform/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

pc::CommandLine parse(pc::Program program, std::vector<std::string> words) {
    std::vector<char*> argv{const_cast<char*>("program")};
    for (std::string& word : words) argv.push_back(word.data());
    return pc::parse_command_line(program, static_cast<int>(argv.size()), argv.data());
}

TEST(Options, NoArgumentsMeanTheWindowAndNothingElse) {
    const pc::CommandLine line = parse(pc::Program::demo, {});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.machine.backend, pc::BackendKind::window);
    EXPECT_TRUE(line.machine.shots.empty());
    EXPECT_TRUE(line.machine.keys.empty());
}

TEST(Options, HeadlessShotsTraceAndKeys) {
    const pc::CommandLine line = parse(pc::Program::demo, {"--headless", "--shot", "12:a.png", "--shot", "0:b.png",
                                                           "--trace", "t.txt", "--escape-at", "40", "--key-at", "7"});
    ASSERT_TRUE(line.error.empty()) << line.error;
    EXPECT_EQ(line.machine.backend, pc::BackendKind::headless);
    ASSERT_EQ(line.machine.shots.size(), 2u);
    EXPECT_EQ(line.machine.shots[0].frame, 12u);
    EXPECT_EQ(line.machine.shots[0].file, "a.png");
    EXPECT_EQ(line.machine.trace_file, "t.txt");
    ASSERT_EQ(line.machine.keys.size(), 3u);
    EXPECT_EQ(line.machine.keys[0].frame, 40u);
    EXPECT_EQ(line.machine.keys[0].scan_code, 0x01);
    EXPECT_EQ(line.machine.keys[1].frame, 7u);
    EXPECT_EQ(line.machine.keys[2].scan_code & 0x80, 0x80);  // the key is released again
}

TEST(Options, WrongArgumentsAreReported) {
    const std::vector<std::pair<pc::Program, std::vector<std::string>>> cases = {
        {pc::Program::demo, {"--bogus"}},           {pc::Program::demo, {"--shot", "12"}},
        {pc::Program::demo, {"--shot", "x:a.png"}}, {pc::Program::demo, {"--scale", "0"}},
        {pc::Program::demo, {"--escape-at"}},       {pc::Program::demo, {"--lines", "50"}},
        {pc::Program::intro, {"--lines", "30"}},    {pc::Program::intro, {"--escape-at", "5"}},
    };
    for (const auto& [program, words] : cases) EXPECT_FALSE(parse(program, words).error.empty()) << words[0];
}

TEST(Options, IntroStartUpScreen) {
    const pc::CommandLine line = parse(pc::Program::intro, {"--lines", "50", "--screen", "s.bin"});
    ASSERT_TRUE(line.error.empty());
    EXPECT_EQ(line.lines, 50);
    EXPECT_EQ(line.screen_file, "s.bin");
}

}  // namespace
