// The demo's own options and its --help.
#include "demo/control/command_line.h"

#include "platform/pc.h"
#include "tests/platform/parse_words.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Runs word lists through the demo's option table and checks the settings or the complaint that
// comes back. Each call parses afresh, so the tests share no results. A refused command line is
// reported in the result's `error`, which is empty on success. The help test skips parsing and
// reads the text straight from the table.
DemoCommandLine parse(std::vector<std::string> words) { return parse_words(DEMO_OPTIONS, std::move(words)); }

TEST(DemoCommandLine, CardAnswersThePrompts) {
    // Without --card the choice stays `ask`, distinct from both cards.
    EXPECT_EQ(parse({}).card, SoundCardChoice::ask);
    const std::pair<const char*, SoundCardChoice> cases[] = {{"sb", SoundCardChoice::sound_blaster},
                                                             {"GUS", SoundCardChoice::gravis_ultrasound},
                                                             {"gus", SoundCardChoice::gravis_ultrasound}};
    for (const auto& [word, card] : cases) EXPECT_EQ(parse({"--card", word}).card, card) << word;
}

// Either way, as media players take it; a negative value is a value, not an option.
TEST(DemoCommandLine, AudioDelayInMilliseconds) {
    // Only the first element names its type: the list's element type is deduced from it, which
    // bare braces would not allow. 1000 is the highest delay accepted; 1001 is refused in the
    // complaints test.
    for (const auto& [word, delay] : {std::pair<std::string, int>{"40", 40}, {"-25", -25}, {"1000", 1000}, {"0", 0}}) {
        const DemoCommandLine line = parse({"--audio-delay", word});
        ASSERT_EQ(line.error, "") << word;
        EXPECT_EQ(line.machine.audio_delay_ms, delay) << word;
    }
    EXPECT_EQ(parse({}).machine.audio_delay_ms, 0);
}

TEST(DemoCommandLine, EscapeAndNoSound) {
    // --esc is accepted as a shortened --escape-at.
    const DemoCommandLine line = parse({"--esc", "40", "--key-at", "7", "--nosound"});
    ASSERT_EQ(line.error, "");
    EXPECT_FALSE(line.machine.sound);
    // Stops the test here if entries are lacking, since indexing past the end below would be
    // undefined.
    ASSERT_EQ(line.machine.keys.size(), 3u);
    // Keys keep the order of the command line, not of their frames: 40 comes before 7.
    EXPECT_EQ(line.machine.keys[0].frame, 40u);
    EXPECT_EQ(line.machine.keys[0].scan_code, pc::SCAN_ESCAPE);
    EXPECT_EQ(line.machine.keys[1].frame, 7u);
}

TEST(DemoCommandLine, WrongArgumentsAreReported) {
    // A missing value and an empty one differ: `--escape-at` alone "needs a value", while
    // `--card=` gets the option's own complaint about what it takes.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--escape-at"}, "--escape-at needs a value (see --help)"},
        {{"--escape-at=x"}, "--escape-at takes a frame number"},
        {{"--card", "sbx"}, "--card takes sb or gus"},
        {{"--card="}, "--card takes sb or gus"},
        {{"--audio-delay", "1001"}, "--audio-delay takes milliseconds from -1000 to 1000"},
        {{"--audio-delay=20ms"}, "--audio-delay takes milliseconds from -1000 to 1000"},
        {{"--audio-delay="}, "--audio-delay takes milliseconds from -1000 to 1000"},
        {{"--nosound=1"}, "--nosound takes no value"},
        {{"--lines", "50"}, "unknown option --lines (see --help)"},
        {{"--screen", "s.txt"}, "unknown option --screen (see --help)"},
    };
    for (const auto& [words, complaint] : cases) EXPECT_EQ(parse(words).error, complaint) << words[0];
}

TEST(DemoCommandLine, HelpTellsTheDemosOptionsAndKeys) {
    const std::string help = DEMO_OPTIONS.usage();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(help.rfind("Usage: demo [options]\nAsks for the sound card", 0), 0u);
    for (const char* option :
         {"--escape-at FRAME", "--card sb|gus", "--audio-delay MS", "--nosound", "FLAC", "order row", "Ctrl+M"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
