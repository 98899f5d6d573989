// The headless bench: the frame trace, screenshots and lock-step sound.
#include "platform/audio.h"
#include "platform/pc.h"
#include "platform/stderr_message.h"
#include "tests/platform/headless_pc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Drives the headless PC one refresh at a time with pc::idle and checks what each refresh
// produces: a trace line, any screenshot due, and a slice of sound. Options are filled in before
// the machine starts, since a bad trace or shot path has to make the start itself throw. Write
// errors that come later show up on stderr and in the result of stop_machine. Tests that expect a
// refusal call pc::start_machine directly instead of going through start_headless_pc.
std::string temp_file(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("headless_" + std::to_string(::getpid()) + "_" + name)).string();
}

TEST(Headless, TraceHasOneLinePerRefreshWithBothChecksums) {
    pc::MachineOptions options;
    options.trace_file = temp_file("trace.txt");
    start_headless_pc(options);
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    pc::set_trace_label([] { return pc::TraceLabel{3, 17, "wipe_out"}; });
    pc::idle();
    // One pixel changes between the two refreshes and the palette does not, so only the screen
    // checksum may differ between the lines.
    pc::graphics_memory()[0] = 1;
    pc::idle();
    pc::stop_machine();

    std::ifstream trace(options.trace_file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    // The screen is still blank at the first refresh, so its checksum must be the CRC-32 of 320 x
    // 200 = 64000 zero bytes. As eight hex digits with the closing zero it needs 9 characters.
    const std::vector<std::uint8_t> zeros(64000, 0);
    char expected_crc[9];
    std::snprintf(expected_crc, sizeof expected_crc, "%08lx", crc32(0, zeros.data(), 64000));
    struct Fields {
        std::string frame, order, row, screen_crc, dac_crc, step, rest;
    };
    std::vector<Fields> fields(2);
    for (int i = 0; i < 2; ++i) {
        // A line has six words. The seventh read finds nothing and leaves rest empty, which proves
        // that no extra field follows.
        std::istringstream words(lines[i]);
        words >> fields[i].frame >> fields[i].order >> fields[i].row >> fields[i].screen_crc >> fields[i].dac_crc >>
            fields[i].step >> fields[i].rest;
        EXPECT_EQ(fields[i].frame, std::to_string(i));
        EXPECT_EQ(fields[i].order + " " + fields[i].row + " " + fields[i].step, "3 17 wipe_out");
        EXPECT_EQ(fields[i].screen_crc.size(), 8u);
        EXPECT_EQ(fields[i].dac_crc.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_TRUE(fields[i].rest.empty());
    }
    EXPECT_EQ(fields[0].screen_crc, expected_crc);
    EXPECT_NE(fields[1].screen_crc, expected_crc);
    EXPECT_EQ(fields[0].dac_crc, fields[1].dac_crc);
    std::filesystem::remove(options.trace_file);
}

// Each line is on disk as soon as its frame is shown, so a run killed at any moment keeps every
// complete line and no cut one.
TEST(Headless, TraceLinesAreOnDiskAsTheirFramesAreShown) {
    pc::MachineOptions options;
    options.trace_file = temp_file("live_trace.txt");
    start_headless_pc(options);
    for (int frame = 1; frame <= 3; ++frame) {
        pc::idle();
        // The file is opened anew while the machine is still running, so only what has already
        // left the program's buffers is counted.
        std::ifstream trace(options.trace_file);
        const std::string text((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), frame);
        EXPECT_EQ(text.back(), '\n');
    }
    EXPECT_TRUE(pc::stop_machine());
    std::filesystem::remove(options.trace_file);
}

TEST(Headless, TraceWriteErrorIsReportedOnceAndFailsTheStop) {
    pc::MachineOptions options;
    // On Linux this device accepts being opened but fails each write with "No space left on
    // device", so the start succeeds and the error comes with the first trace line.
    options.trace_file = "/dev/full";
    start_headless_pc(options);
    testing::internal::CaptureStderr();
    // Five refreshes against a full device must give one message, not five.
    for (int i = 0; i < 5; ++i) pc::idle();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, pc::program_name() + ": cannot write the trace file /dev/full: No space left on device\n");
    // The run goes on after the write error; the result of the stop is what tells the caller that
    // the trace is incomplete.
    EXPECT_FALSE(pc::stop_machine());
}

TEST(Headless, TraceFileThatCannotBeOpenedStopsTheStart) {
    pc::MachineOptions options;
    options.backend = pc::BackendKind::headless;
    options.trace_file = "/nonexistent-folder/trace.txt";
    EXPECT_THROW(pc::start_machine(options), std::runtime_error);
}

// A FIFO takes the trace while someone reads it; one that no one reads is refused at the start
// instead of holding the program for good.
TEST(Headless, TraceIntoAFifo) {
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "read" : "not read");
        const std::string fifo = temp_file("trace.fifo");
        // mkfifo fails on a name that exists, so one left by an earlier run has to go first.
        std::filesystem::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // The reading end must be open before the machine starts, or the trace would be refused.
        // O_NONBLOCK lets this open return although there is no writer yet; without it the test
        // would wait for itself.
        const int reader = read ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        pc::MachineOptions options;
        options.trace_file = fifo;
        if (read) {
            start_headless_pc(options);
            pc::idle();
            pc::idle();
            EXPECT_TRUE(pc::stop_machine());
            char lines[512] = {};
            // Both lines wait in the pipe's buffer after the writer has stopped, so one read
            // fetches them.
            const ssize_t got = ::read(reader, lines, sizeof lines - 1);
            ASSERT_GT(got, 0);
            EXPECT_EQ(std::count(lines, lines + got, '\n'), 2);
            close(reader);
        } else {
            options.backend = pc::BackendKind::headless;
            try {
                pc::start_machine(options);
                ADD_FAILURE() << "a FIFO that no one reads was taken";
            } catch (const std::runtime_error& error) {
                EXPECT_NE(std::string(error.what()).find("no one reads"), std::string::npos) << error.what();
            }
        }
        std::filesystem::remove(fifo);
    }
}

TEST(Headless, ShotIsWrittenAtItsFrame) {
    pc::MachineOptions options;
    // Frames count from 0, so a shot at frame 1 is written by the second idle, and the file must
    // not exist after the first.
    options.shots.push_back({1, temp_file("shot.png")});
    start_headless_pc(options);
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    pc::idle();
    EXPECT_FALSE(std::filesystem::exists(options.shots[0].file));
    pc::idle();
    ASSERT_TRUE(std::filesystem::exists(options.shots[0].file));
    std::ifstream png(options.shots[0].file, std::ios::binary);
    char signature[8];
    png.read(signature, 8);
    // A PNG file begins with a byte that is no letter, followed by the letters PNG at positions 1
    // to 3.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(options.shots[0].file);
}

// A shot goes only to a file name in a folder that can be written; anything else is refused
// before the run begins, and nothing is written.
TEST(Headless, ShotPathThatIsNoFileNameIsRefusedAtTheStart) {
    // mkdtemp writes the chosen name over the X characters, so the pattern must be an array that
    // can be changed.
    char pattern[] = "/tmp/shot_paths_XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    const std::filesystem::path fifo = folder / "fifo.png", read_only = folder / "read-only";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "taken.png");
    std::filesystem::create_directory(read_only);
    // The folder can still be entered and listed, so the missing write permission is the only
    // reason left to refuse a shot there.
    std::filesystem::permissions(read_only, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::string file;
        std::string problem;
    };
    std::vector<Case> cases = {
        {".", "is a folder"},
        {"..", "is a folder"},
        {folder.string(), "is a folder"},
        {(folder / "taken.png").string(), "is a folder"},
        {(folder / "new").string() + "/", "no file name"},
        {"/dev/null", "not a regular file"},
        {fifo.string(), "not a regular file"},
        {(folder / "missing" / "a.png").string(), "does not exist"},
    };
    // Permission bits do not stop root from writing, so under root this case would not be refused.
    if (::geteuid() != 0) cases.push_back({(read_only / "a.png").string(), "may not be written"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        pc::MachineOptions options;
        options.backend = pc::BackendKind::headless;
        options.trace_file = (folder / "trace.txt").string();
        // The bad path comes second and is due only at frame 3, so the start must check the whole
        // list and not just the first shot or the first frame.
        options.shots = {{0, (folder / "fine.png").string()}, {3, c.file}};
        try {
            pc::start_machine(options);
            ADD_FAILURE() << "the shot was taken";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
        }
        EXPECT_FALSE(std::filesystem::exists(folder / "trace.txt"));  // refused before anything began
    }
    // The refused paths are left as they were: the FIFO has not been replaced by a picture, and no
    // numbered name was tried beside the device.
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_FALSE(std::filesystem::exists("/dev/null-1"));
    std::filesystem::permissions(read_only, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder);
}

// A shot never replaces a file: it takes the next free name, and says where it went.
TEST(Headless, ShotOverAnExistingNameTakesTheNextAndSaysWhere) {
    char pattern[] = "/tmp/shot_names_XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    const std::string file = (folder / "a.png").string(), link = (folder / "link.png").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // machine starts.
    std::ofstream(file) << "mine";
    std::filesystem::create_symlink(folder / "nowhere", link);  // a dangling link is a taken name too
    pc::MachineOptions options;
    // Frame 0 writes new.png and, as a.png is taken, a-1.png. Frame 1 finds both a.png and a-1.png
    // taken and moves on to a-2.png, then writes link-1.png in place of the link.
    options.shots = {{0, (folder / "new.png").string()}, {0, file}, {1, file}, {1, link}};
    start_headless_pc(options);
    testing::internal::CaptureStderr();
    pc::idle();
    pc::idle();
    const std::string said = testing::internal::GetCapturedStderr();
    pc::stop_machine();
    const std::string a = folder / "a", told = pc::program_name() + ": screenshot written to ";
    // The messages follow the order in which the shots are taken. A shot that got the name it
    // asked for has no remark in brackets.
    const std::string expected = told + (folder / "new.png").string() + "\n" + told + a + "-1.png (" + file +
                                 " already exists)\n" + told + a + "-2.png (" + file + " already exists)\n" + told +
                                 (folder / "link-1.png").string() + " (" + link + " already exists)\n";
    EXPECT_EQ(said, expected);
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
    std::filesystem::remove_all(folder);
}

TEST(Headless, SoundIsRenderedOneSeventiethOfASecondPerRefresh) {
    // Both rates divide evenly by 70, into 630 and 315 frames a refresh, so 70 refreshes make
    // exactly one second with no rounding.
    for (const int rate : {44100, 22050}) {
        start_headless_pc();
        std::size_t asked = 0;
        // The callback counts sample frames, not bytes or channels, so the sum equals the rate for
        // both formats. It adds to a local variable by reference, so the machine has to stop
        // before that variable goes out of scope.
        ASSERT_TRUE(pc::open_audio({rate, rate == 44100 ? 2 : 1, rate == 44100 ? 16 : 8},
                                   [&asked](std::uint8_t*, std::size_t frames) { asked += frames; }));
        for (int i = 0; i < 70; ++i) pc::idle();
        EXPECT_EQ(asked, static_cast<std::size_t>(rate));
        // Frames heard match the frames asked for, with none still waiting in a queue, because
        // sound here advances only with the refreshes.
        EXPECT_EQ(pc::audio_frames_heard(), static_cast<std::uint64_t>(rate));
        pc::stop_machine();
    }
}

}  // namespace
