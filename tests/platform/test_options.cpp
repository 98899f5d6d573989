// The command line of both programs.
#include "platform/options.h"

#include "platform/pc.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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
    EXPECT_EQ(line.machine.keys[2].scan_code & pc::SCAN_RELEASE, pc::SCAN_RELEASE);  // the key is released again
}

// Either way, as media players take it; a negative value is a value, not an option.
TEST(Options, AudioDelayInMilliseconds) {
    for (const auto& [word, delay] : {std::pair<std::string, int>{"40", 40}, {"-25", -25}, {"1000", 1000}, {"0", 0}}) {
        const pc::CommandLine line = parse(pc::Program::demo, {"--audio-delay", word});
        ASSERT_EQ(line.error, "") << word;
        EXPECT_EQ(line.machine.audio_delay_ms, delay) << word;
    }
    EXPECT_EQ(parse(pc::Program::demo, {}).machine.audio_delay_ms, 0);
}

TEST(Options, WrongArgumentsAreReported) {
    struct Case {
        pc::Program program;
        std::vector<std::string> words;
        std::string complaint;  // a part of the message
    };
    const std::vector<Case> cases = {
        {pc::Program::demo, {"--bogus"}, "unknown option --bogus"},
        {pc::Program::demo, {"--shot", "12"}, "FRAME:FILE"},
        {pc::Program::demo, {"--shot", "x:a.png"}, "FRAME:FILE"},
        {pc::Program::demo, {"--scale", "0"}, "1 to 16"},
        {pc::Program::demo, {"--scale=-1"}, "1 to 16"},
        {pc::Program::demo, {"--escape-at"}, "--escape-at needs a value"},
        {pc::Program::demo, {"--trace="}, "--trace takes a file name"},
        {pc::Program::demo, {"--headless=yes"}, "--headless takes no value"},
        {pc::Program::demo, {"--s", "2"}, "ambiguous option --s: --scale, --shot, --shot-scale"},
        {pc::Program::demo, {"--sh=1:a.png"}, "ambiguous"},
        {pc::Program::intro, {"--he"}, "ambiguous option --he: --headless, --help"},
        {pc::Program::demo, {"-x"}, "unknown option -x"},
        {pc::Program::demo, {"--headless", "extra"}, "unexpected argument extra"},
        {pc::Program::demo, {"--", "--headless"}, "unexpected argument --headless"},
        {pc::Program::demo, {"--lines", "50"}, "unknown option --lines"},
        {pc::Program::intro, {"--lines", "30"}, "25, 43 or 50"},
        {pc::Program::intro, {"--escape-at", "5"}, "unknown option --escape-at"},
        {pc::Program::demo, {"--card", "sbx"}, "--card takes sb or gus"},
        {pc::Program::demo, {"--card="}, "--card takes sb or gus"},
        {pc::Program::intro, {"--card", "sb"}, "unknown option --card"},
        {pc::Program::intro, {"--esc=5"}, "unknown option --esc=5"},
        {pc::Program::demo, {"--audio-delay", "1001"}, "-1000 to 1000"},
        {pc::Program::demo, {"--audio-delay=20ms"}, "-1000 to 1000"},
        {pc::Program::demo, {"--audio-delay="}, "-1000 to 1000"},
        {pc::Program::intro, {"--audio-delay", "20"}, "unknown option --audio-delay"},
    };
    for (const Case& c : cases) {
        const std::string error = parse(c.program, c.words).error;
        EXPECT_NE(error.find(c.complaint), std::string::npos) << c.words[0] << ": " << error;
    }
}

// The GNU forms: the value after '=' or as the next word, short -h and -V, unique abbreviations.
TEST(Options, GnuFormsMeanTheSameAsTheLongForm) {
    struct Case {
        pc::Program program;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {pc::Program::demo, {"--scale=3", "--trace=t.txt", "--escape-at=20", "--shot=5:a.png"}},
        {pc::Program::demo, {"--sc", "3", "--tr", "t.txt", "--esc", "20", "--shot", "5:a.png"}},
        {pc::Program::demo, {"--scal=3", "--trac=t.txt", "--escape-a=20", "--shot=5:a.png"}},
    };
    for (const Case& c : cases) {
        const pc::CommandLine line = parse(c.program, c.words);
        ASSERT_EQ(line.error, "") << c.words[0];
        EXPECT_EQ(line.machine.scale, 3) << c.words[0];
        EXPECT_EQ(line.machine.trace_file, "t.txt") << c.words[0];
        ASSERT_EQ(line.machine.keys.size(), 1u) << c.words[0];
        EXPECT_EQ(line.machine.keys[0].frame, 20u) << c.words[0];
        ASSERT_EQ(line.machine.shots.size(), 1u) << c.words[0];  // --shot is whole, not short for --shot-scale
        EXPECT_EQ(line.machine.shots[0].file, "a.png") << c.words[0];
    }
    for (pc::Program program : {pc::Program::demo, pc::Program::intro}) {
        EXPECT_TRUE(parse(program, {"-h"}).show_help);
        EXPECT_TRUE(parse(program, {"--hel"}).show_help);
        EXPECT_TRUE(parse(program, {"-V"}).show_version);
        const pc::CommandLine both = parse(program, {"-hV"});
        EXPECT_TRUE(both.show_help && both.show_version);
    }
    // A value that looks like an option is still the value of the option before it.
    EXPECT_EQ(parse(pc::Program::demo, {"--trace", "--headless"}).machine.trace_file, "--headless");
}

// Each program's --help names exactly the options it accepts.
TEST(Options, HelpListsWhatEachProgramTakes) {
    const std::string demo = pc::usage_text(pc::Program::demo);
    const std::string intro = pc::usage_text(pc::Program::intro);
    for (const char* shared : {"--headless", "--scale", "--fullscreen", "--shot ", "--shot-scale", "--trace",
                               "--record", "--key-at", "-h, --help", "-V, --version"}) {
        EXPECT_NE(demo.find(shared), std::string::npos) << shared;
        EXPECT_NE(intro.find(shared), std::string::npos) << shared;
    }
    for (const char* demo_only : {"--escape-at", "--card"}) {
        EXPECT_NE(demo.find(demo_only), std::string::npos) << demo_only;
        EXPECT_EQ(intro.find(demo_only), std::string::npos) << demo_only;
    }
    for (const char* intro_only : {"--screen", "--lines"}) {
        EXPECT_NE(intro.find(intro_only), std::string::npos) << intro_only;
        EXPECT_EQ(demo.find(intro_only), std::string::npos) << intro_only;
    }
    EXPECT_NE(intro.find("order and row are always 0"), std::string::npos);
    EXPECT_NE(intro.find("no sound"), std::string::npos);
    EXPECT_EQ(intro.find("FLAC"), std::string::npos);
}

TEST(Options, CardAnswersThePrompts) {
    EXPECT_EQ(parse(pc::Program::demo, {}).card, pc::SoundCardChoice::ask);
    const std::pair<const char*, pc::SoundCardChoice> cases[] = {{"sb", pc::SoundCardChoice::sound_blaster},
                                                                 {"GUS", pc::SoundCardChoice::gravis_ultrasound},
                                                                 {"gus", pc::SoundCardChoice::gravis_ultrasound}};
    for (const auto& [word, card] : cases) EXPECT_EQ(parse(pc::Program::demo, {"--card", word}).card, card) << word;
}

TEST(Options, IntroStartUpScreen) {
    const pc::CommandLine line = parse(pc::Program::intro, {"--lines", "50", "--screen", "s.bin"});
    ASSERT_TRUE(line.error.empty());
    EXPECT_EQ(line.lines, 50);
    EXPECT_EQ(line.screen_file, "s.bin");
}

}  // namespace

// --help and the messages name the program as it was started: installed, the demo is glasswander.
TEST(Options, ProgramNamedAsStarted) {
    const struct {
        pc::Program program;
        const char* argv0;
        const char* name;
    } cases[] = {
        {pc::Program::demo, "/usr/games/glasswander", "glasswander"},
        {pc::Program::intro, "glasswander-intro", "glasswander-intro"},
        {pc::Program::demo, "./demo", "demo"},
        {pc::Program::demo, "", "demo"},
        {pc::Program::intro, nullptr, "intro"},
        {pc::Program::intro, "folder/", "intro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv0 ? c.argv0 : "no argv[0]");
        const std::string name = pc::invoked_name(c.program, c.argv0);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(pc::usage_text(c.program, name).rfind("Usage: " + name + " [options]\n", 0), 0u);
    }
    EXPECT_EQ(pc::usage_text(pc::Program::intro).rfind("Usage: intro [options]\n", 0), 0u);
}
