// The command-line parser and the shared options, over a small table of a program's own.
#include "platform/options.h"

#include "platform/pc.h"
#include "tests/platform/parse_words.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A program with one option of its own beside the shared ones.
struct SampleLine : pc::CommandLine {
    int level = 0;
};

using Shared = pc::SharedOptions<SampleLine>;

const pc::Option<SampleLine> SAMPLE_TABLE[] = {
    Shared::headless,
    Shared::scale,
    Shared::fullscreen,
    Shared::shot,
    Shared::shot_scale,
    Shared::trace("the trace\n(second line)"),
    Shared::record("the video"),
    Shared::video,
    {"level", 0, "N", "a level from 0 to 9",
     [](SampleLine& line, std::string_view value) {
         const std::optional<int> level = pc::whole_number(value, 0, 9);
         if (!level) return std::string("--level takes 0 to 9");
         line.level = *level;
         return std::string();
     }},
    Shared::key_at,
    Shared::opens_window,
    Shared::help,
    Shared::version,
};

const pc::ProgramOptions<SampleLine> SAMPLE{{"sample", "Does a sample thing.\n", false, "Sample 2.0"}, SAMPLE_TABLE};

SampleLine parse(std::vector<std::string> words) { return parse_words(SAMPLE, std::move(words)); }

TEST(Options, NoArgumentsMeanTheWindowAndNothingElse) {
    const SampleLine line = parse({});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.machine.backend, pc::BackendKind::window);
    EXPECT_TRUE(line.machine.shots.empty());
    EXPECT_TRUE(line.machine.keys.empty());
    EXPECT_FALSE(line.show_help || line.show_version || line.ask_opens_window);
}

TEST(Options, HeadlessShotsTraceAndKeys) {
    const SampleLine line =
        parse({"--headless", "--shot", "12:a.png", "--shot", "0:b.png", "--trace", "t.txt", "--key-at", "7"});
    ASSERT_TRUE(line.error.empty()) << line.error;
    EXPECT_EQ(line.machine.backend, pc::BackendKind::headless);
    ASSERT_EQ(line.machine.shots.size(), 2u);
    EXPECT_EQ(line.machine.shots[0].frame, 12u);
    EXPECT_EQ(line.machine.shots[0].file, "a.png");
    EXPECT_EQ(line.machine.trace_file, "t.txt");
    ASSERT_EQ(line.machine.keys.size(), 2u);
    EXPECT_EQ(line.machine.keys[0].frame, 7u);
    EXPECT_EQ(line.machine.keys[0].scan_code, pc::SCAN_SPACE);
    EXPECT_EQ(line.machine.keys[1].scan_code & pc::SCAN_RELEASE, pc::SCAN_RELEASE);  // the key is released again
}

// A video's preset by its name; the display's own when none is named.
TEST(Options, VideoPresetsByName) {
    EXPECT_EQ(parse({}).machine.video, pc::VideoPreset::native);
    const std::pair<const char*, pc::VideoPreset> cases[] = {{"native", pc::VideoPreset::native},
                                                             {"1080p60", pc::VideoPreset::hd_1080p60},
                                                             {"2160p60", pc::VideoPreset::uhd_2160p60}};
    for (const auto& [name, preset] : cases) {
        const SampleLine line = parse({"--video", name, "--record", "run.mp4"});
        EXPECT_EQ(line.error, "") << name;
        EXPECT_EQ(line.machine.video, preset) << name;
    }
}

TEST(Options, WrongArgumentsAreReported) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option --bogus (see --help)"},
        {{"--shot", "12"}, "--shot takes FRAME:FILE.png"},
        {{"--shot", "x:a.png"}, "--shot takes FRAME:FILE.png"},
        {{"--shot", "3:"}, "--shot takes FRAME:FILE.png"},
        {{"--scale", "0"}, "--scale takes a whole number from 1 to 16"},
        {{"--scale=-1"}, "--scale takes a whole number from 1 to 16"},
        {{"--scale=+3"}, "--scale takes a whole number from 1 to 16"},
        {{"--shot-scale", "9"}, "--shot-scale takes a whole number from 1 to 8"},
        {{"--key-at"}, "--key-at needs a value (see --help)"},
        {{"--key-at", "4294967296"}, "--key-at takes a frame number"},
        {{"--trace="}, "--trace takes a file name"},
        {{"--record="}, "--record takes a file name (.mp4, .mkv lossless; .flac, .wav, .ogg: the sound)"},
        {{"--video", "1080p"}, "--video takes native, 1080p60 or 2160p60"},
        {{"--video=NATIVE"}, "--video takes native, 1080p60 or 2160p60"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--s", "2"}, "ambiguous option --s: --scale, --shot, --shot-scale (see --help)"},
        {{"--sh=1:a.png"}, "ambiguous option --sh=1:a.png: --shot, --shot-scale (see --help)"},
        {{"--he"}, "ambiguous option --he: --headless, --help (see --help)"},
        {{"-x"}, "unknown option -x (see --help)"},
        {{"--headless", "extra"}, "unexpected argument extra (see --help)"},
        {{"--", "--headless"}, "unexpected argument --headless (see --help)"},
        {{"--level", "10"}, "--level takes 0 to 9"},
        {{"--level=-1"}, "--level takes 0 to 9"},
    };
    for (const auto& [words, complaint] : cases) EXPECT_EQ(parse(words).error, complaint) << words[0];
}

// The GNU forms: the value after '=' or as the next word, short -h and -V, unique abbreviations.
TEST(Options, GnuFormsMeanTheSameAsTheLongForm) {
    const std::vector<std::string> cases[] = {
        {"--scale=3", "--trace=t.txt", "--level=4", "--shot=5:a.png"},
        {"--sc", "3", "--tr", "t.txt", "--le", "4", "--shot", "5:a.png"},
        {"--scal=3", "--trac=t.txt", "--leve=4", "--shot=5:a.png"},
    };
    for (const std::vector<std::string>& words : cases) {
        const SampleLine line = parse(words);
        ASSERT_EQ(line.error, "") << words[0];
        EXPECT_EQ(line.machine.scale, 3) << words[0];
        EXPECT_EQ(line.machine.trace_file, "t.txt") << words[0];
        EXPECT_EQ(line.level, 4) << words[0];
        ASSERT_EQ(line.machine.shots.size(), 1u) << words[0];  // --shot is whole, not short for --shot-scale
        EXPECT_EQ(line.machine.shots[0].file, "a.png") << words[0];
    }
    EXPECT_TRUE(parse({"-h"}).show_help);
    EXPECT_TRUE(parse({"--hel"}).show_help);
    EXPECT_TRUE(parse({"-V"}).show_version);
    const SampleLine both = parse({"-hV"});
    EXPECT_TRUE(both.show_help && both.show_version);
    // A value that looks like an option is still the value of the option before it.
    EXPECT_EQ(parse({"--trace", "--headless"}).machine.trace_file, "--headless");
}

// The usage line, the program's prose, the options in the table's order with their values and
// further lines of help under the column, then the window's keys.
TEST(Options, HelpListsTheTableInItsOrder) {
    const std::string help = SAMPLE.usage();
    EXPECT_EQ(help.rfind("Usage: sample [options]\nDoes a sample thing.\n  --headless           no window", 0), 0u);
    EXPECT_NE(help.find("\n  --trace FILE         the trace\n                       (second line)\n"),
              std::string::npos);
    EXPECT_NE(help.find("\n  --level N            a level from 0 to 9\n  --key-at FRAME"), std::string::npos);
    EXPECT_NE(help.find("\n  -h, --help           this text\n  -V, --version        the version and the licence\n"),
              std::string::npos);
    EXPECT_NE(help.find("pause and resume\n"), std::string::npos);
    EXPECT_EQ(help.find("Ctrl+M"), std::string::npos);  // a program without sound has no mute key
}

// What the exit code of --opens-window says, for run.sh to record instead when there is no display.
TEST(Options, OpensWindowIsAnsweredInTheExitCode) {
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"--opens-window"}, 0},
        {{"--opens-window", "--fullscreen", "--scale=3", "--level", "2"}, 0},
        {{"--trace", "--headless", "--opens-window"}, 0},  // the file is named --headless
        {{"--opens-window", "--headless"}, 1},
        {{"--opens-window", "--record=x.mp4"}, 1},
        {{"--opens-window", "-h"}, 1},
        {{"--open", "-V"}, 1},
        {{"--opens-window", "--bogus"}, 2},
    };
    for (const auto& [words, exit_code] : cases) {
        SCOPED_TRACE(words.back());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::optional<int> answer = SAMPLE.answer(parse(words), "sample");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, exit_code);
    }
    EXPECT_EQ(SAMPLE.answer(parse({"--fullscreen"}), "sample"), std::nullopt);  // the program runs
}

// --help and the messages name the program as it was started: installed, the demo is glasswander.
TEST(Options, ProgramNamedAsStarted) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/games/glasswander", "glasswander"},
        {"glasswander-intro", "glasswander-intro"},
        {"./sample", "sample"},
        {"", "sample"},
        {nullptr, "sample"},
        {"folder/", "sample"},
    };
    for (const auto& [argv0, name] : cases) {
        SCOPED_TRACE(argv0 ? argv0 : "no argv[0]");
        EXPECT_EQ(SAMPLE.program_name(argv0), name);
        EXPECT_EQ(SAMPLE.usage(name).rfind("Usage: " + std::string(name) + " [options]\n", 0), 0u);
    }
}

}  // namespace
