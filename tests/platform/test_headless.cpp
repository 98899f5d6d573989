// The headless bench: the frame trace, screenshots and lock-step sound.
#include "platform/audio.h"
#include "platform/pc.h"
#include "tests/platform/headless_pc.h"

#include <gtest/gtest.h>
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
    pc::graphics_memory()[0] = 1;
    pc::idle();
    pc::stop_machine();

    std::ifstream trace(options.trace_file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::uint8_t> zeros(64000, 0);
    char expected_crc[9];
    std::snprintf(expected_crc, sizeof expected_crc, "%08lx", crc32(0, zeros.data(), 64000));
    struct Fields {
        std::string frame, order, row, screen_crc, dac_crc, step, rest;
    };
    std::vector<Fields> fields(2);
    for (int i = 0; i < 2; ++i) {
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
    options.trace_file = "/dev/full";
    start_headless_pc(options);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) pc::idle();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "cannot write the trace file /dev/full: No space left on device\n");
    EXPECT_FALSE(pc::stop_machine());
}

TEST(Headless, TraceFileThatCannotBeOpenedStopsTheStart) {
    pc::MachineOptions options;
    options.backend = pc::BackendKind::headless;
    options.trace_file = "/nonexistent-folder/trace.txt";
    EXPECT_THROW(pc::start_machine(options), std::runtime_error);
}

TEST(Headless, ShotIsWrittenAtItsFrame) {
    pc::MachineOptions options;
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
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(options.shots[0].file);
}

TEST(Headless, SoundIsRenderedOneSeventiethOfASecondPerRefresh) {
    for (const int rate : {44100, 22050}) {
        start_headless_pc();
        std::size_t asked = 0;
        ASSERT_TRUE(pc::open_audio({rate, rate == 44100 ? 2 : 1, rate == 44100 ? 16 : 8},
                                   [&asked](std::uint8_t*, std::size_t frames) { asked += frames; }));
        for (int i = 0; i < 70; ++i) pc::idle();
        EXPECT_EQ(asked, static_cast<std::size_t>(rate));
        EXPECT_EQ(pc::audio_frames_heard(), static_cast<std::uint64_t>(rate));
        pc::stop_machine();
    }
}

}  // namespace
