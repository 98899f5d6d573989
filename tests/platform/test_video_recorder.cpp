// Recording a run into a video: every frame, 70 per second, sharp 4:3, and sound as long as the
// picture; nothing left behind when it cannot be made.
#include "platform/audio.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/recording/video_recorder.h"
#include "tests/platform/headless_pc.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The command goes through the shell, so pipes and quotes work in it. Only its standard output is
// returned; if the pipe can't be opened the result is empty. The deleter pclose also waits for the
// command to end.
std::string command_output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    std::array<char, 256> buffer;
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
    return output;
}

class VideoRecording : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ffmpeg_installed()) GTEST_SKIP() << "ffmpeg is not installed";
        // The process number keeps test programs running at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("recording_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Frames of a moving bar (in mode 0x13, or a text mode) with a square wave of sound.
    void record(const std::string& file, int frames, std::uint8_t mode = pc::MODE_GRAPHICS_320X200) {
        pc::MachineOptions options;
        options.record_file = file;
        start_headless_pc(options);
        // The callback's count is in stereo frames, hence 2 * count samples. The sign flips every
        // 100 samples, which is 50 frames, so a full wave takes 100 frames: 441 Hz at 44100. A
        // failed assertion here leaves only record, not the test that called it.
        ASSERT_TRUE(pc::open_audio({44100, 2, 16}, [](std::uint8_t* out, std::size_t count) {
            auto* samples = reinterpret_cast<std::int16_t*>(out);
            for (std::size_t i = 0; i < 2 * count; ++i) samples[i] = (i / 100) % 2 ? 3000 : -3000;
        }));
        pc::set_video_mode(mode);
        for (int frame = 0; frame < frames; ++frame) {
            // One pixel at the left edge of the next row turns white in each frame, and the
            // earlier ones stay.
            pc::graphics_memory()[320 * (frame % 200)] = 15;
            pc::idle();
        }
        // The machine has to stop before the file is probed, so that the recording is finished.
        pc::stop_machine();
    }

    std::filesystem::path folder_;
};

TEST_F(VideoRecording, HoldsEveryFrameAtSeventyPerSecondWithSoundAsLongAsThePicture) {
    const std::string file = (folder_ / "run.mp4").string();
    record(file, 100);
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string video = command_output(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=nb_read_frames,r_frame_rate,width,height,codec_name "
        "-of csv=p=0 '" +
        file + "'");
    EXPECT_EQ(video, "h264,1280,960,70/1,100\n");
    const std::string sound = command_output(
        "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,duration -of csv=p=0 '" + file + "'");
    // The codec name is asserted first because the next line reads the number right after these
    // four characters, and stod throws if there is none.
    ASSERT_EQ(sound.substr(0, 4), "aac,");
    // 100 frames at 70 per second last about 1.43 s. The tolerance is a little more than one AAC
    // frame of 1024 samples, about 0.023 s.
    EXPECT_NEAR(std::stod(sound.substr(4)), 100.0 / 70, 0.03);
    // Nothing but the video is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator{}), 1);
}

// The lossless file keeps the native size and is shown at 4:3 through its sample aspect.
TEST_F(VideoRecording, LosslessChoiceIsShownAtFourToThree) {
    // Width over height times the sample aspect gives 4:3 in both: 320 / 200 * 5 / 6 and 720 / 400
    // * 20 / 27 are each 1.333.
    const struct {
        std::uint8_t mode;
        const char* probed;
    } cases[] = {
        {pc::MODE_GRAPHICS_320X200, "h264,320,200,5:6,4:3,3\n"},
        {pc::MODE_TEXT_80X25, "h264,720,400,20:27,4:3,3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probed);
        // The upper-case extension must choose the lossless format just as .mkv does.
        const std::string file = (folder_ / ("mode" + std::to_string(c.mode) + ".MKV")).string();
        record(file, 3, c.mode);
        EXPECT_EQ(command_output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                 "stream=codec_name,width,height,sample_aspect_ratio,display_aspect_ratio,"
                                 "nb_read_frames -of csv=p=0 '" +
                                 file + "'"),
                  c.probed);
    }
}

TEST_F(VideoRecording, LosslessChoiceKeepsEveryPixel) {
    const std::string file = (folder_ / "run.mkv").string();
    record(file, 3);
    // The picture decodes to exactly the colours shown: white (15) on black, nothing in between.
    const std::string colours = command_output(
        "ffmpeg -v error -i '" + file +
        "' -frames:v 1 -f rawvideo -pix_fmt rgb24 - | od -An -v -tu1 | tr -s ' ' '\\n' | sort -u | tr '\\n' ' '");
    EXPECT_EQ(colours, " 0 255 ");
}

TEST_F(VideoRecording, WithoutFfmpegItSaysSoAndWritesNothing) {
    const char* path = std::getenv("PATH");
    // The value is copied because setenv may make the pointer from getenv invalid.
    const std::string saved = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    pc::MachineOptions options;
    options.backend = pc::BackendKind::headless;
    options.record_file = (folder_ / "run.mp4").string();
    try {
        pc::start_machine(options);
        // This notes the failure without leaving the test, so PATH is still put back below.
        ADD_FAILURE() << "the machine started without ffmpeg";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("ffmpeg is not installed"), std::string::npos);
    }
    // The environment belongs to the whole process, and tests run after this one need PATH to find
    // ffmpeg.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

// The encoders follow the CPUs this process may run on (as under taskset), not the machine's.
TEST(VideoRecorderEncoders, OneForEachCpuThisProcessMayUse) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const int usable = CPU_COUNT(&all);
    // The second pass widens the set again, which works because CPUs are picked from the first
    // mask and not from the current one. With only two usable CPUs, four wanted gives two
    // expected.
    for (int wanted : {1, 4}) {
        cpu_set_t some;
        CPU_ZERO(&some);
        int chosen = 0;
        // CPU numbers may have gaps, so the loop takes the first ones allowed and doesn't assume 0
        // to wanted - 1.
        for (int cpu = 0; cpu < CPU_SETSIZE && chosen < wanted; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &some);
                ++chosen;
            }
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(pc::encoders_at_once(), static_cast<std::size_t>(std::min(wanted, usable)));
    }
    // The narrowed set would otherwise stay in force for the tests that follow on this thread.
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

}  // namespace
