// The demo program as a user runs it, headless: the prompts and messages on the terminal, the
// module loading failures, the end of input, where the data files are looked for, a whole run
// with the real data files, a recording.
#include "demo/control/messages.h"
#include "demo/control/timeline.h"
#include "tests/support/test_files.h"
#include "tools/modfile/mod_writer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string PROMPTS = std::string(CARD_PROMPT) + PORT_PROMPT + IRQ_PROMPT;

struct Outcome {
    int exit_code;
    std::string output;
    std::string errors;
};

class DemoProgram : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("demo_program_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // A copy of the program in a folder of its own, so that only the files a test puts beside
        // it or in its data folder are found there.
        program_folder_ = folder_ / "program" / "bin";
        data_folder_ = (program_folder_ / DATA_FOLDER_FROM_PROGRAM).lexically_normal();
        std::filesystem::create_directories(program_folder_);
        std::filesystem::create_directories(data_folder_);
        program_ = program_folder_ / "demo";
        std::filesystem::copy_file(DEMO_PROGRAM, program_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Runs demo in the test folder with these bytes as its standard input.
    Outcome run(const std::string& input, const std::string& options = "--headless") {
        std::ofstream(folder_ / "input", std::ios::binary) << input;
        const std::string command = "cd '" + folder_.string() + "' && timeout 600 '" + program_.string() + "' " +
                                    options + " < input > output 2> errors";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(folder_ / "output"),
                read_file(folder_ / "errors")};
    }

    // What ffprobe says of run.mp4 in the test folder, as comma-separated values.
    std::string probe(const std::string& query) {
        const std::string command =
            "cd '" + folder_.string() + "' && ffprobe -v error " + query + " -of csv=p=0 run.mp4 > probe";
        if (std::system(command.c_str()) != 0) return {};
        return read_file(folder_ / "probe");
    }

    void copy_data_file(const char* name) {
        std::filesystem::copy_file(std::filesystem::path(DATA_FOLDER) / name, folder_ / name);
    }

    std::filesystem::path folder_;
    std::filesystem::path program_folder_;
    std::filesystem::path data_folder_;
    std::filesystem::path program_;  // what run starts
};

TEST_F(DemoProgram, PromptsThenTheEndMessageWhenThePicturesAreMissing) {
    ASSERT_TRUE(modfile::save_mod(modfile::fixture_module(), (folder_ / "zub").string()));
    const Outcome outcome = run("31927");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.output, PROMPTS + END_MESSAGE);
    EXPECT_EQ(std::string_view(END_MESSAGE).size(), 76u);
}

TEST_F(DemoProgram, FirstModuleThatCannotBeLoaded) {
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path& module);  // leaves `module` as the case has it
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}},
        {"empty", [](const std::filesystem::path& module) { std::ofstream(module).close(); }},
        {"directory", [](const std::filesystem::path& module) { std::filesystem::create_directory(module); }},
        {"random bytes",
         [](const std::filesystem::path& module) {
             std::ofstream random(module, std::ios::binary);
             for (int i = 0; i < 5000; ++i) random.put(static_cast<char>((i * 7919 + 13) % 251));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder_ / "zub");
        c.make(folder_ / "zub");
        const Outcome outcome = run("127");
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(outcome.output, PROMPTS + SOUND_FILE_ERROR);
    }
}

// Each data file is taken from the current folder first, then from beside the program, then from
// its data folder; a file in none of them is named on stderr with the folders tried, and the
// program's own message stays on stdout. A missing zub ends at once; a missing vorn only after
// the show has started, with the end message. A program started through a symbolic link looks
// beside the file the link leads to.
TEST_F(DemoProgram, WhereTheDataFilesAreFound) {
    enum Place { nowhere, current_folder, beside_program, data_folder };
    const struct Case {
        const char* what;
        Place module;
        bool broken_module_in_current_folder;
        bool through_link;
        std::string output;
        const char* not_found;  // the file named on stderr, if any
    } cases[] = {
        {"in no folder", nowhere, false, false, PROMPTS + SOUND_FILE_ERROR, "zub"},
        {"in the current folder", current_folder, false, false, PROMPTS + END_MESSAGE, "vorn"},
        {"beside the program", beside_program, false, false, PROMPTS + END_MESSAGE, "vorn"},
        {"in the data folder", data_folder, false, false, PROMPTS + END_MESSAGE, "vorn"},
        {"the current folder's comes first", beside_program, true, false, PROMPTS + SOUND_FILE_ERROR, nullptr},
        {"in the data folder, through a link", data_folder, false, true, PROMPTS + END_MESSAGE, "vorn"},
    };
    const std::filesystem::path link = folder_ / "links" / "demo";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(program_folder_ / "demo", link);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& folder : {folder_, program_folder_, data_folder_}) std::filesystem::remove(folder / "zub");
        const std::filesystem::path places[] = {{}, folder_, program_folder_, data_folder_};
        if (c.module != nowhere) {
            ASSERT_TRUE(modfile::save_mod(modfile::fixture_module(), (places[c.module] / "zub").string()));
        }
        if (c.broken_module_in_current_folder) std::ofstream(folder_ / "zub").close();
        program_ = c.through_link ? link : program_folder_ / "demo";

        const Outcome outcome = run("127");
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(outcome.output, c.output);
        const std::string named = c.not_found ? "demo: cannot find the data file " + std::string(c.not_found) +
                                                    "; looked in " + folder_.string() + ", " +
                                                    program_folder_.string() + ", " + data_folder_.string() + "\n"
                                              : "";
        EXPECT_EQ(outcome.errors, named);
    }
}

// An archive that cannot be read ends the show at its first picture with the ordinary end
// message; stderr names the file and the reason.
TEST_F(DemoProgram, UnusableArchiveIsNamedWithItsReason) {
    ASSERT_TRUE(modfile::save_mod(modfile::fixture_module(), (folder_ / "zub").string()));
    const struct {
        const char* what;
        bool (*make)(const std::filesystem::path& archive);  // false: not possible here
        const char* reason;
    } cases[] = {
        {"folder", [](const std::filesystem::path& archive) { return std::filesystem::create_directory(archive); },
         "it is a folder"},
        {"socket",
         [](const std::filesystem::path& archive) {
             const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", archive.c_str());
             const bool bound = bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             close(listening);
             return bound;
         },
         "it is a socket"},
        // Root reads whatever the permission bits say: the case exists for everyone else.
        {"unreadable",
         [](const std::filesystem::path& archive) {
             std::ofstream(archive) << "vorn";
             std::filesystem::permissions(archive, std::filesystem::perms::none);
             return geteuid() != 0;
         },
         "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder_ / "vorn");
        if (!c.make(folder_ / "vorn")) continue;
        const Outcome outcome = run("127");
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(outcome.output, PROMPTS + END_MESSAGE);
        EXPECT_EQ(outcome.errors, "demo: cannot read the picture archive vorn: " + std::string(c.reason) + "\n");
    }
}

TEST_F(DemoProgram, EndOfInputAtAPromptEndsTheProgram) {
    const Outcome outcome = run("1");  // the pipe closes at the port prompt
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_NE(outcome.output.find("input has ended"), std::string::npos);
}

// The whole show with the real modules and pictures: every step in its order, then the end.
TEST_F(DemoProgram, WholeRunWithTheRealDataFiles) {
    for (const char* name : {"zub", "ix", "vorn"}) copy_data_file(name);
    const Outcome outcome = run("127", "--headless --trace trace.txt");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.output, PROMPTS + END_MESSAGE);

    std::ifstream trace(folder_ / "trace.txt");
    std::vector<std::string> steps;
    std::map<std::string, int> frames_of;
    std::uint32_t expected_frame = 0;
    for (std::string line; std::getline(trace, line);) {
        std::istringstream fields(line);
        std::uint32_t frame;
        unsigned order, row;
        std::string screen_crc, dac_crc, step;
        fields >> frame >> order >> row >> screen_crc >> dac_crc >> step;
        ASSERT_EQ(frame, expected_frame++);
        if (steps.empty() || steps.back() != step) steps.push_back(step);
        ++frames_of[step];
    }
    const std::vector<std::string> expected_steps = {
        "picture_0",   "wipe_out",         "wipe_in",          "picture_1",        "flash",
        "picture_2",   "plasma_credits_1", "plasma_credits_2", "plasma_credits_3", "pause",
        "volume_ramp", "texture_tunnel",   "dissolve_clear",   "dissolve_reveal",  "bouncing_lens",
        "dot_logo",    "rotozoom",         "greetings",        "closing_fade",     "final_hold"};
    EXPECT_EQ(steps, expected_steps);
    EXPECT_EQ(frames_of["final_hold"], 210);
    EXPECT_EQ(frames_of["closing_fade"], 63);
    EXPECT_EQ(frames_of["dissolve_clear"], 256);
    EXPECT_EQ(frames_of["dissolve_reveal"], 256);
    EXPECT_GE(frames_of["dot_logo"], 413);
    // A recording's progress line counts on about this length.
    EXPECT_NEAR(expected_frame, SHOW_FRAMES_ABOUT, SHOW_FRAMES_ABOUT / 10);
    // The opening keeps moving: no picture holds longer than ten seconds.
    for (const char* picture : {"picture_0", "picture_1", "picture_2"}) EXPECT_LE(frames_of[picture], 700) << picture;
}

// What a menu entry or a script runs: the card on the command line, no terminal, GNU forms.
TEST_F(DemoProgram, CardOnTheCommandLinePlaysWithoutPrompts) {
    for (const char* name : {"zub", "ix", "vorn"}) copy_data_file(name);
    for (const char* options : {"--headless --card gus --escape-at 20", "--headless --card=SB --esc=20 --trace=t"}) {
        SCOPED_TRACE(options);
        const Outcome outcome = run("", options);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(outcome.output, END_MESSAGE);
        EXPECT_EQ(read_file(folder_ / "errors"), "");
    }
    const std::string trace = read_file(folder_ / "t");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 21);  // frames 0 to 20
}

TEST_F(DemoProgram, RecordingOfAShortRunHasEveryFrameAndItsSound) {
    if (!ffmpeg_installed()) GTEST_SKIP() << "ffmpeg is not installed";
    for (const char* name : {"zub", "ix", "vorn"}) copy_data_file(name);
    const Outcome outcome = run("227", "--record run.mp4 --escape-at 300 --trace trace.txt --shot 150:shot.png");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.output, PROMPTS + END_MESSAGE);
    // Escape at frame 300 ends the first picture's wait there: frames 0 to 300.
    std::ifstream trace(folder_ / "trace.txt");
    int trace_lines = 0;
    for (std::string line; std::getline(trace, line);) ++trace_lines;
    EXPECT_EQ(trace_lines, 301);
    EXPECT_EQ(probe("-count_frames -select_streams v:0 -show_entries stream=r_frame_rate,nb_read_frames"),
              "70/1," + std::to_string(trace_lines) + "\n");
    const std::string audio = probe("-select_streams a:0 -show_entries stream=codec_name,duration");
    ASSERT_EQ(audio.substr(0, 4), "aac,");
    EXPECT_NEAR(std::stod(audio.substr(4)), trace_lines / 70.0, 0.05);

    // Frame 150 of the video, brought back to 320 x 200, is the shot of frame 150 but for the
    // encoder's small losses.
    const std::string extract = "cd '" + folder_.string() +
                                "' && ffmpeg -v error -i run.mp4 -vf 'select=eq(n\\,150),scale=320:200:flags=neighbor' "
                                "-frames:v 1 -f rawvideo -pix_fmt rgb24 video.rgb && ffmpeg -v error -i shot.png "
                                "-f rawvideo -pix_fmt rgb24 shot.rgb";
    ASSERT_EQ(std::system(extract.c_str()), 0);
    const std::string video = read_file(folder_ / "video.rgb"), shot = read_file(folder_ / "shot.rgb");
    ASSERT_EQ(video.size(), 320u * 200 * 3);
    ASSERT_EQ(shot.size(), video.size());
    double difference = 0;
    for (std::size_t i = 0; i < shot.size(); ++i)
        difference += std::abs(static_cast<unsigned char>(video[i]) - static_cast<unsigned char>(shot[i]));
    EXPECT_LT(difference / static_cast<double>(shot.size()), 4.0);
}

}  // namespace
