// Seeking with the real program and data files, headless: the time syntax on the command line,
// the chapters as the show tells them, runs started anywhere that trace exactly what a whole run
// traces from there on, and a clip cut by --start-at and --end-at holding the whole recording's
// frames and sound over its span.
#include "demo/control/timeline.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::uint32_t frame_of(const std::string& line) { return static_cast<std::uint32_t>(std::stoul(line)); }

struct Outcome {
    int exit_code;
    std::string output;
    std::string errors;
};

class DemoSeeking : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("demo_seeking_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The demo in the test folder with these options; the data files come from beside it.
    Outcome run(const std::string& options) {
        const std::string command = "cd '" + folder_.string() + "' && timeout 600 '" DEMO_PROGRAM "' " + options +
                                    " < /dev/null > output 2> errors";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(folder_ / "output"),
                read_file(folder_ / "errors")};
    }

    // The trace of a headless run with these options.
    std::vector<std::string> trace(const std::string& options) {
        const Outcome outcome = run("--headless --trace trace.txt " + options);
        EXPECT_EQ(outcome.exit_code, 0) << options << ": " << outcome.errors;
        return lines_of(read_file(folder_ / "trace.txt"));
    }

    // A recording's decoded pictures, one hash a frame (ffmpeg's framemd5, without its comments
    // and timestamps), or its sound as 16-bit samples.
    std::vector<std::string> picture_hashes(const std::string& video) {
        const std::string out = video + ".md5";
        run_ffmpeg(video, "-an -f framemd5 " + out);
        std::vector<std::string> hashes;
        for (const std::string& line : lines_of(read_file(folder_ / out)))
            if (!line.empty() && line[0] != '#') hashes.push_back(line.substr(line.rfind(',') + 2));
        return hashes;
    }
    std::string sound(const std::string& video) {
        const std::string out = video + ".pcm";
        run_ffmpeg(video, "-vn -f s16le -acodec pcm_s16le " + out);
        return read_file(folder_ / out);
    }
    void run_ffmpeg(const std::string& video, const std::string& output) {
        const std::string command = "cd '" + folder_.string() + "' && ffmpeg -v error -i " + video + " " + output;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    fs::path folder_;
};

TEST_F(DemoSeeking, WrongMomentsAreRefusedWithAClearMessageAndExitCode2) {
    struct Case {
        const char* options;
        const char* message;
    };
    const Case cases[] = {
        {"--start-at 12", "--start-at 12: a bare number says no unit: write 12s for seconds or 12f for a frame"},
        {"--start-at 1:75", "--start-at 1:75: the seconds after the colon go from 00 to 59"},
        {"--start-at 1:5", "--start-at 1:5: write minutes and seconds as M:SS or M:SS.s"},
        {"--start-at=", "--start-at : say when"},
        {"--end-at 3.5f", "--end-at 3.5f: a frame is a whole number"},
        {"--end-at -1s", "--end-at -1s: write seconds as digits"},
        {"--start-at sunrise", "--start-at sunrise: no chapter has that name (--chapters lists them)"},
        {"--start-at 2:00 --end-at 1:00", "--end-at 1:00.0 comes before --start-at 2:00.0: nothing would be shown"},
        {"--start-at 100f --end-at 100f", "comes before --start-at"},
        {"--start-at", "--start-at needs a value"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(std::string("--headless --card gus ") + c.options);
        EXPECT_EQ(outcome.exit_code, 2) << c.options;
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.options << ": " << outcome.errors;
        EXPECT_EQ(outcome.output, "") << c.options;
    }
}

// A start past the end: the show runs through unseen and the run says so.
TEST_F(DemoSeeking, AStartPastTheEndShowsNothingAndSaysSo) {
    const Outcome outcome = run("--headless --card sb --trace trace.txt --start-at 90:00");
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_NE(outcome.errors.find("nothing was shown: the show ended before --start-at 90:00.0 came"),
              std::string::npos)
        << outcome.errors;
    EXPECT_EQ(read_file(folder_ / "trace.txt"), "");
}

// The chapters are what the show tells as it runs: each begins at the first frame of its scene's
// first step in a whole run, for both cards.
TEST_F(DemoSeeking, ChaptersBeginWhereTheirScenesBeginInAWholeRun) {
    const std::map<std::string, std::string> first_step = {
        {"title", "picture_0"},          {"lake", "wipe_out"},         {"towers", "flash"},
        {"credits", "plasma_credits_1"}, {"tunnel", "texture_tunnel"}, {"dissolve", "dissolve_clear"},
        {"lens", "bouncing_lens"},       {"logo", "dot_logo"},         {"rotozoom", "rotozoom"},
        {"greetings", "greetings"},      {"closing", "closing_fade"},
    };
    for (const char* card : {"sb", "gus"}) {
        std::map<std::string, std::uint32_t> step_begins;
        for (const std::string& line : trace(std::string("--card ") + card)) {
            const std::string step = line.substr(line.rfind(' ') + 1);
            step_begins.emplace(step, frame_of(line));
        }
        const Outcome listed = run(std::string("--chapters --card ") + card);
        ASSERT_EQ(listed.exit_code, 0) << listed.errors;
        const std::vector<std::string> lines = lines_of(listed.output);
        ASSERT_EQ(lines.size(), CHAPTER_NAMES.size()) << listed.output;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::istringstream fields(lines[i]);
            std::string name, time, frame;
            fields >> name >> time >> frame;
            EXPECT_EQ(name, CHAPTER_NAMES[i]);
            ASSERT_EQ(frame.back(), 'f') << lines[i];
            // The closing text is drawn without a refresh of its own: its first frame is the fade's.
            EXPECT_EQ(std::stoul(frame), step_begins.at(first_step.at(name))) << lines[i];
            // The time written leads back to the chapter's frame or one just before it.
            const std::vector<std::string> at_time = trace(std::string("--card ") + card + " --start-at " + time);
            ASSERT_FALSE(at_time.empty()) << time;
            EXPECT_LE(frame_of(at_time.front()), std::stoul(frame)) << time;
            EXPECT_GT(frame_of(at_time.front()) + 7, std::stoul(frame)) << time;
        }
    }
}

// Started anywhere, by frame, time or chapter, a run traces exactly the lines of a whole run from
// that frame on: frame numbers, music positions, both CRCs and the steps. The targets are spread
// over the show as long as it lasts: chapters, frames and seconds.
TEST_F(DemoSeeking, StartedAnywhereARunTracesWhatAWholeRunTracesFromThere) {
    for (const char* card : {"gus", "sb"}) {
        const std::vector<std::string> whole = trace(std::string("--card ") + card);
        ASSERT_GT(whole.size(), 7000u);
        std::vector<std::string> targets = {"1f", "dissolve", "logo", "greetings"};
        for (std::size_t tenth = 1; tenth <= 8; ++tenth) {
            const std::size_t frame = whole.size() * tenth / 9 + tenth;
            targets.push_back(tenth % 2
                                  ? std::to_string(frame) + "f"
                                  : std::to_string(frame / 70) + "." + std::to_string(frame % 70 * 10 / 70) + "s");
        }
        for (const std::string& target : targets) {
            const std::vector<std::string> part = trace(std::string("--card ") + card + " --start-at " + target);
            ASSERT_FALSE(part.empty()) << target;
            const std::uint32_t first = frame_of(part.front());
            ASSERT_LT(first, whole.size()) << target;
            EXPECT_EQ(part, std::vector<std::string>(whole.begin() + first, whole.end())) << card << " " << target;
        }
    }
}

// --end-at ends the run where it says, as Escape would: the trace stops before that frame and the
// end message follows.
TEST_F(DemoSeeking, AnEndCutsTheTraceAndEndsWithTheEndMessage) {
    const std::vector<std::string> whole = trace("--card gus --escape-at 7000");
    const Outcome outcome = run("--headless --card gus --trace cut.txt --start-at 6000f --end-at 1:35");
    ASSERT_EQ(outcome.exit_code, 0) << outcome.errors;
    EXPECT_NE(outcome.output.find("Made in 1996"), std::string::npos) << outcome.output;
    const std::vector<std::string> cut = lines_of(read_file(folder_ / "cut.txt"));
    EXPECT_EQ(cut, std::vector<std::string>(whole.begin() + 6000, whole.begin() + 6650));
}

// A clip cut from the logo to 10 s later holds the whole recording's frames of that span, and
// its sound is that span's sound sample for sample but for the fades of 1/70 s at the cuts, with
// either card.
TEST_F(DemoSeeking, AClipHoldsTheWholeRecordingsFramesAndSoundOfItsSpan) {
    if (!ffmpeg_installed()) GTEST_SKIP() << "ffmpeg is not installed";
    const Outcome chapters = run("--chapters");
    const std::size_t logo = chapters.output.find("logo");
    ASSERT_NE(logo, std::string::npos) << chapters.output;
    std::istringstream logo_line(chapters.output.substr(logo));
    std::string name, time, frame;
    logo_line >> name >> time >> frame;
    const std::size_t start = std::stoul(frame), end = start + 10 * 70;
    struct Card {
        const char* name;
        std::size_t sample_bytes_a_frame;  // decoded as 16-bit samples: 1/70 s of the card's sound
    };
    for (const Card card : {Card{"gus", 630 * 4}, Card{"sb", 315 * 2}}) {
        SCOPED_TRACE(card.name);
        const std::string options = std::string("--headless --card ") + card.name;
        const Outcome whole = run(options + " --escape-at " + std::to_string(end + 10) + " --record whole.mkv");
        ASSERT_EQ(whole.exit_code, 0) << whole.errors;
        const Outcome clip = run(options + " --start-at logo --end-at " + std::to_string(end) + "f --record clip.mkv");
        ASSERT_EQ(clip.exit_code, 0) << clip.errors;

        const std::vector<std::string> whole_pictures = picture_hashes("whole.mkv");
        ASSERT_GE(whole_pictures.size(), end);
        EXPECT_EQ(picture_hashes("clip.mkv"),
                  std::vector<std::string>(whole_pictures.begin() + start, whole_pictures.begin() + end));

        const std::size_t fade = card.sample_bytes_a_frame;
        const std::string whole_sound = sound("whole.mkv"), clip_sound = sound("clip.mkv");
        ASSERT_EQ(clip_sound.size(), (end - start) * fade);
        const std::string span = whole_sound.substr(start * fade, clip_sound.size());
        ASSERT_EQ(span.size(), clip_sound.size());
        EXPECT_TRUE(clip_sound.compare(fade, clip_sound.size() - 2 * fade, span, fade, span.size() - 2 * fade) == 0)
            << "the sound between the fades differs";
        // Within the fades each sample is the span's, scaled towards silence.
        for (std::size_t at : {std::size_t{0}, clip_sound.size() - fade})
            for (std::size_t byte = at; byte < at + fade; byte += 2) {
                std::int16_t faded, heard;
                std::memcpy(&faded, clip_sound.data() + byte, 2);
                std::memcpy(&heard, span.data() + byte, 2);
                ASSERT_LE(std::abs(faded), std::abs(heard)) << byte;
                ASSERT_TRUE(faded == 0 || (faded < 0) == (heard < 0)) << byte;
            }
        for (const char* file :
             {"whole.mkv", "clip.mkv", "whole.mkv.md5", "clip.mkv.md5", "whole.mkv.pcm", "clip.mkv.pcm"})
            fs::remove(folder_ / file);
    }
}

}  // namespace
