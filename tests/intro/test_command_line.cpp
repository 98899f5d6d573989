// The intro's own options and its --help.
#include "intro/command_line.h"

#include "tests/platform/parse_words.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Feeds word lists through the option table INTRO_OPTIONS and checks the values, the complaints
// and the help that come out. A wrong argument comes back as text in the error field, which stays
// empty for a good line.
IntroCommandLine parse(std::vector<std::string> words) { return parse_words(INTRO_OPTIONS, std::move(words)); }

TEST(IntroCommandLine, StartUpScreenAndMode) {
    const IntroCommandLine line = parse({"--lines", "50", "--screen", "s.bin"});
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.lines, 50);
    EXPECT_EQ(line.screen_file, "s.bin");
    // An empty command line is valid and leaves the line count at 25.
    EXPECT_EQ(parse({}).lines, 25);
}

TEST(IntroCommandLine, WrongArgumentsAreReported) {
    // A value may be the next word or follow an equals sign, and both forms meet the same
    // complaint. An unknown option is quoted as typed: --esc=5 comes back whole, --escape-at
    // without its 5.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--lines", "30"}, "--lines takes 25, 43 or 50"},
        {{"--lines=24"}, "--lines takes 25, 43 or 50"},
        {{"--screen="}, "--screen takes a file name"},
        {{"--escape-at", "5"}, "unknown option --escape-at (see --help)"},
        {{"--esc=5"}, "unknown option --esc=5 (see --help)"},
        {{"--card", "sb"}, "unknown option --card (see --help)"},
        {{"--audio-delay", "20"}, "unknown option --audio-delay (see --help)"},
        {{"--nosound"}, "unknown option --nosound (see --help)"},
        {{"--record", "advert.FLAC"}, "--record: the intro has no sound; record a video (.mp4 or .mkv)"},
        {{"--record=advert.wav"}, "--record: the intro has no sound; record a video (.mp4 or .mkv)"},
    };
    for (const auto& [words, complaint] : cases) EXPECT_EQ(parse(words).error, complaint) << words[0];
}

TEST(IntroCommandLine, HelpTellsTheIntrosOptions) {
    const std::string help = INTRO_OPTIONS.usage();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(help.rfind("Usage: intro [options]\nShows the board's advert", 0), 0u);
    for (const char* option : {"--screen FILE", "--lines 25|43|50", "order and row are always 0", "no sound"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    for (const char* demo_only : {"--card", "--escape-at", "FLAC", "Ctrl+M"})
        EXPECT_EQ(help.find(demo_only), std::string::npos) << demo_only;
}

}  // namespace
