// Recordings made by the real programs, as a user meets them: targets refused before the show,
// every way a recording can end short leaving nothing behind, standard output closed or broken
// costing neither the recording nor the trace, and the sound alone as the run played it.
#include "tests/demo/support/cpu_affinity.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) names.insert(entry.path().filename().string());
    return names;
}

// The children of `parent` now, from /proc, with their command lines.
std::vector<std::pair<pid_t, std::string>> children_of(pid_t parent) {
    std::vector<std::pair<pid_t, std::string>> children;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = read_file(entry.path() / "stat");
        const std::size_t end_of_name = stat.rfind(')');
        if (end_of_name == std::string::npos) continue;
        std::istringstream fields(stat.substr(end_of_name + 2));
        char state;
        pid_t ppid = 0;
        fields >> state >> ppid;
        if (ppid == parent) children.emplace_back(std::stoi(name), read_file(entry.path() / "cmdline"));
    }
    return children;
}

// FRAME ORDER ROW SCREEN_CRC DAC_CRC STEP, and nothing else.
bool is_trace_line(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    const auto all_of = [](const std::string& text, const char* allowed) {
        return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
    };
    return fields.size() == 6 &&
           line ==
               fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3] + " " + fields[4] + " " + fields[5] &&
           all_of(fields[0], "0123456789") && all_of(fields[1], "0123456789") && all_of(fields[2], "0123456789") &&
           fields[3].size() == 8 && all_of(fields[3], "0123456789abcdef") && fields[4].size() == 8 &&
           all_of(fields[4], "0123456789abcdef") && all_of(fields[5], "abcdefghijklmnopqrstuvwxyz0123456789_");
}

// The state letter of /proc/PID/stat ('R', 'S', 'T', 'Z', ...), or 0 when there is no such process.
char process_state(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end_of_name = stat.rfind(')');
    return end_of_name == std::string::npos || end_of_name + 2 >= stat.size() ? 0 : stat[end_of_name + 2];
}

bool process_exists(pid_t pid) {
    const char state = process_state(pid);
    return state != 0 && state != 'Z';
}

// This test's own mount namespace, so that it can mount a fresh /dev/shm, a read-only folder or a
// small disk without touching the machine's. False where that is not permitted.
bool private_mounts() {
    static const bool done =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return done;
}

class DemoRecording : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ffmpeg_installed()) GTEST_SKIP() << "ffmpeg is not installed";
        folder_ = fs::temp_directory_path() / ("demo_recording_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(out_folder());
        std::ofstream(folder_ / "input") << "227";
    }
    void TearDown() override {
        if (folder_.empty()) return;
        umount2(out_folder().c_str(), MNT_DETACH);
        fs::remove_all(folder_);
    }

    fs::path out_folder() const { return folder_ / "out"; }

    // Starts demo with these arguments in the test folder: the prompts answered from `input`,
    // standard output and error into files; `path` replaces PATH when not empty.
    pid_t start_demo(const std::vector<std::string>& arguments, const std::string& path = "") {
        return start_program(DEMO_PROGRAM, arguments, path);
    }
    pid_t start_program(const char* program, const std::vector<std::string>& arguments, const std::string& path = "") {
        std::vector<std::string> command = {program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildSetup setup{.folder = folder_, .input = "input", .output = "output", .errors = "errors"};
        if (!path.empty()) setup.environment = {{"PATH", path}};
        return start_child(command, setup);
    }

    static int wait_for(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    std::string errors() const { return read_file(folder_ / "errors"); }

    // What ffprobe says of a video, as comma-separated values; empty when it is no video.
    static std::string probe(const fs::path& video, const std::string& query) {
        const std::string command = "ffprobe -v error " + query + " -of csv=p=0 '" + video.string() + "' 2>/dev/null";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::string said;
        char buffer[256];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) said += buffer;
        return said;
    }
    static std::string frames_in(const fs::path& video) {
        return probe(video, "-count_frames -select_streams v:0 -show_entries stream=nb_read_frames");
    }
    // The first sound stream of `file` decoded to raw samples in ffmpeg's `format` (u8, s16le).
    static std::string decoded_sound(const fs::path& file, const std::string& format) {
        const std::string command =
            "ffmpeg -v error -i '" + file.string() + "' -map 0:a:0 -f " + format + " - 2>/dev/null";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::string samples;
        char buffer[65536];
        for (std::size_t got; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
            samples.append(buffer, got);
        return samples;
    }

    // Every frame of a video, at 320 x 200 in grey levels.
    static std::vector<std::string> gray_frames(const fs::path& video) {
        const std::string command = "ffmpeg -v error -i '" + video.string() +
                                    "' -vf scale=320:200:flags=area,format=gray -f rawvideo - 2>/dev/null";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::vector<std::string> frames;
        for (std::string frame(320 * 200, '\0');
             pipe && std::fread(frame.data(), 1, frame.size(), pipe.get()) == frame.size();)
            frames.push_back(frame);
        return frames;
    }
    static long distance(const std::string& a, const std::string& b) {
        long sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            sum += std::abs(static_cast<int>(static_cast<std::uint8_t>(a[i])) - static_cast<std::uint8_t>(b[i]));
        return sum;
    }

    fs::path folder_;
};

// Each target is refused with one line and exit code 1 before anything is shown (not even the
// prompts), and is left exactly as it was.
TEST_F(DemoRecording, TargetsThatCannotBeWrittenAreRefusedBeforeTheShow) {
    const fs::path out = out_folder();
    const struct {
        const char* name;
        fs::path target;
        std::function<bool()> prepare;  // false: the case cannot be set up here
        const char* reason;
        const char* video = "native";  // the --video preset
    } cases[] = {
        {"existing file", out / "run.mp4", [&] { return bool(std::ofstream(out / "run.mp4") << "keep"); },
         "exists already"},
        {"FIFO", out / "run.mp4", [&] { return mkfifo((out / "run.mp4").c_str(), 0644) == 0; }, "exists already"},
        {"device", out / "run.mkv",
         [&] { return mknod((out / "run.mkv").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, "exists already"},
        {"dangling link", out / "run.mp4", [&] { return symlink("nowhere", (out / "run.mp4").c_str()) == 0; },
         "exists already"},
        {"folder", out / "run.mp4", [&] { return fs::create_directory(out / "run.mp4"); }, "is a folder"},
        {"missing folder", out / "missing" / "run.mp4", [] { return true; }, "there is no folder"},
        {"unknown extension", out / "run.avi", [] { return true; }, "must end in .mp4"},
        {"existing sound file", out / "run.flac", [&] { return bool(std::ofstream(out / "run.flac") << "keep"); },
         "exists already"},
        {"sound file over a folder", out / "run.wav", [&] { return fs::create_directory(out / "run.wav"); },
         "is a folder"},
        {"sound file in a missing folder", out / "missing" / "run.ogg", [] { return true; }, "there is no folder"},
        {"preset for the lossless video", out / "run.mkv", [] { return true; }, "--video is for .mp4", "1080p60"},
        {"preset for the sound alone", out / "run.wav", [] { return true; }, "--video is for .mp4", "2160p60"},
        // A read-only mount refuses even root, whose permission bits are no test.
        {"read-only folder", out / "run.mp4",
         [&] {
             if (geteuid() != 0) return fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec), true;
             return private_mounts() && mount(out.c_str(), out.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                    mount(nullptr, out.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
         },
         "cannot write in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        umount2(out.c_str(), MNT_DETACH);
        fs::permissions(out, fs::perms::owner_all);
        fs::remove_all(out);
        fs::create_directories(out);
        if (!c.prepare()) {
            ADD_FAILURE() << "cannot set up the case here";
            continue;
        }
        struct stat before {};
        lstat(c.target.c_str(), &before);
        const std::set<std::string> names = listing(out);
        const int status = wait_for(start_demo({"--video", c.video, "--record", c.target.string()}));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
        EXPECT_EQ(read_file(folder_ / "output"), "");
        const std::string said = errors();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(listing(out), names);
        struct stat after {};
        lstat(c.target.c_str(), &after);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

// A run refused for its outputs touches no file: every check comes before any output is opened,
// and the trace never goes into a file the run reads or records into.
TEST_F(DemoRecording, RefusedRunTouchesNoFile) {
    const fs::path here = folder_;
    const auto keep = [&](const char* name) { return bool(std::ofstream(here / name) << "keep " << name); };
    const struct {
        const char* name;
        const char* program;
        std::vector<std::string> arguments;
        std::function<bool()> prepare;
        std::vector<const char*> kept;  // files that must stay as prepared (or stay absent)
        const char* reason;
    } cases[] = {
        {"trace into the existing recording target",
         DEMO_PROGRAM,
         {"--record", "keep.mp4", "--trace", "keep.mp4"},
         [&] { return keep("keep.mp4"); },
         {"keep.mp4"},
         "the recording's target"},
        {"trace beside a refused recording",
         DEMO_PROGRAM,
         {"--trace", "keep.txt", "--record", "x.avi"},
         [&] { return keep("keep.txt"); },
         {"keep.txt"},
         "must end in .mp4"},
        {"trace into the new recording target",
         DEMO_PROGRAM,
         {"--trace", "new.mp4", "--record", "new.mp4"},
         [] { return true; },
         {"new.mp4"},
         "the recording's target"},
        {"trace into a module",
         DEMO_PROGRAM,
         {"--headless", "--trace", "zub"},
         [&] { return keep("zub"); },
         {"zub"},
         "one of the files the program reads"},
        {"trace into the archive through another name",
         DEMO_PROGRAM,
         {"--headless", "--trace", "./sub/../vorn"},
         [&] { return keep("vorn") && fs::create_directory(here / "sub"); },
         {"vorn"},
         "one of the files the program reads"},
        {"trace beside a refused shot",
         DEMO_PROGRAM,
         {"--trace", "keep.txt", "--shot", "5:missing/s.png"},
         [&] { return keep("keep.txt"); },
         {"keep.txt"},
         "does not exist"},
        {"trace into the screen file",
         INTRO_PROGRAM,
         {"--headless", "--screen", "keep.txt", "--trace", "keep.txt"},
         [&] { return keep("keep.txt"); },
         {"keep.txt"},
         "one of the files the program reads"},
        {"trace beside a screen file that is a FIFO",
         INTRO_PROGRAM,
         {"--headless", "--screen", "fifo", "--trace", "keep.txt"},
         [&] { return keep("keep.txt") && mkfifo((here / "fifo").c_str(), 0644) == 0; },
         {"keep.txt"},
         "FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"keep.mp4", "keep.txt", "new.mp4", "zub", "vorn", "fifo", "sub"})
            fs::remove_all(here / name);
        ASSERT_TRUE(c.prepare());
        std::vector<std::string> before;
        for (const char* name : c.kept) before.push_back(fs::exists(here / name) ? read_file(here / name) : "absent");
        const int status = wait_for(start_program(c.program, c.arguments));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        const std::string said = errors();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        for (std::size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(fs::exists(here / c.kept[i]) ? read_file(here / c.kept[i]) : "absent", before[i]) << c.kept[i];
    }
}

// A run in virtual time has no one to press a key: a show that never ends (a module whose order
// list never reaches a cue; an intro whose key comes after the bound) stops past 30 minutes of its
// time as a failure, and the intro without --key-at presses its key after ten seconds.
TEST_F(DemoRecording, RunsInVirtualTimeEnd) {
    std::string looping = read_file(fs::path(DEMO_PROGRAM).parent_path() / "zub");
    ASSERT_GT(looping.size(), 950u);
    looping[950] = 1;  // the song length: only the first order is ever played
    std::ofstream(folder_ / "looping") << looping;
    const struct {
        const char* name;
        const char* program;
        std::vector<std::string> arguments;
        int exit_code;
        std::uint32_t trace_lines;
        const char* said;
    } cases[] = {
        {"demo on a looping module", DEMO_PROGRAM, {"--headless", "--card", "sb"}, 1, 30 * 60 * 70, "30 minutes"},
        {"intro with a key beyond the bound",
         INTRO_PROGRAM,
         {"--headless", "--key-at", "200000"},
         1,
         30 * 60 * 70,
         "30 minutes"},
        {"intro without a key", INTRO_PROGRAM, {"--headless"}, 0, 801, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder_ / "zub");
        fs::copy_file(folder_ / "looping", folder_ / "zub");
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--trace", "trace.txt"});
        const int status = wait_for(start_program(c.program, arguments));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exit_code) << status;
        const std::string said = errors();
        if (*c.said) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        const std::string trace = read_file(folder_ / "trace.txt");
        EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), c.trace_lines);
    }
    fs::remove(folder_ / "zub");
}

// A disk too small for the recording is found before the show when the run's expected length
// says so, and while the video grows when it fills up meanwhile: never only after the whole run.
TEST_F(DemoRecording, FullDiskIsFoundEarly) {
    if (!private_mounts()) GTEST_SKIP() << "no mount namespace of our own for a small disk";
    const fs::path filler = out_folder() / "filler";
    const struct {
        const char* name;
        const char* disk;
        const char* escape_at;  // nullptr: the whole show
        bool fill_while_recording;
    } cases[] = {
        {"too small for the show", "size=16m", nullptr, false},
        {"filled while recording", "size=64m", "6000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        umount2(out_folder().c_str(), MNT_DETACH);
        ASSERT_EQ(mount("tmpfs", out_folder().c_str(), "tmpfs", 0, c.disk), 0);
        std::vector<std::string> arguments = {"--card", "gus", "--trace", "trace.txt", "--record", "out/run.mp4"};
        if (c.escape_at) arguments.insert(arguments.end(), {"--escape-at", c.escape_at});
        const pid_t demo = start_demo(arguments);
        if (c.fill_while_recording) {
            // Once segments are being encoded, all but half a megabyte of the disk is taken.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            bool encoding = false;
            while (!encoding && std::chrono::steady_clock::now() < deadline) {
                for (const auto& [pid, command] : children_of(demo))
                    encoding = encoding || command.find("rawvideo") != std::string::npos;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ASSERT_TRUE(encoding);
            struct statvfs space {};
            ASSERT_EQ(statvfs(out_folder().c_str(), &space), 0);
            const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_EQ(posix_fallocate(fd, 0, static_cast<off_t>(space.f_bavail * space.f_frsize - 500000)), 0);
            close(fd);
        }
        const int status = wait_for(demo);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        const std::string said = errors();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("disk is full"), std::string::npos) << said;
        const std::string trace = read_file(folder_ / "trace.txt");
        if (c.fill_while_recording) {
            EXPECT_LT(std::count(trace.begin(), trace.end(), '\n'), 6001);
        } else {
            EXPECT_EQ(read_file(folder_ / "output"), "");  // not even the prompts
            EXPECT_EQ(trace, "");
        }
        fs::remove(filler);
        EXPECT_EQ(listing(out_folder()), std::set<std::string>{});
    }
    umount2(out_folder().c_str(), MNT_DETACH);
}

// A run that did not give what was asked for says why and exits 1: a shot whose frame never
// comes, a shot that cannot be written (a full disk), a recording whose show never began (the
// input ended at a prompt).
TEST_F(DemoRecording, MissingOutputsFailTheRun) {
    const bool small_disk = private_mounts();
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        bool needs_small_disk;
        const char* said;
        const char* absent;  // in the output folder afterwards
    } cases[] = {
        {"shot after the end",
         {"--headless", "--card", "sb", "--shot", "500:out/late.png", "--escape-at", "20"},
         false,
         "no shot out/late.png of frame 500: the run ended at frame 20",
         "late.png"},
        {"shot onto a full disk",
         {"--headless", "--card", "sb", "--shot-scale", "4", "--shot", "3:out/full.png", "--escape-at", "5"},
         true,
         "cannot write the screenshot out/full.png: No space left on device",
         "full.png"},
        {"recording whose input ended at the prompts",
         {"--record", "out/x.mp4"},
         false,
         "no video was made in out/x.mp4: the run ended before its show began",
         "x.mp4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        umount2(out_folder().c_str(), MNT_DETACH);
        if (c.needs_small_disk) {
            if (!small_disk) {
                ADD_FAILURE() << "no mount namespace of our own for a small disk";
                continue;
            }
            ASSERT_EQ(mount("tmpfs", out_folder().c_str(), "tmpfs", 0, "size=8k"), 0);
        }
        std::ofstream(folder_ / "input") << "";  // the prompts find the input ended
        const int status = wait_for(start_demo(c.arguments));
        std::ofstream(folder_ / "input") << "227";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(errors().find(c.said), std::string::npos) << errors();
        EXPECT_FALSE(fs::exists(out_folder() / c.absent));
    }
    umount2(out_folder().c_str(), MNT_DETACH);
}

// Upper or lower case, the extension chooses the container (and .mkv the lossless video).
TEST_F(DemoRecording, ExtensionInAnyCase) {
    const struct {
        const char* name;
        const char* format;
    } cases[] = {{"RUN.MP4", "\"mov,mp4,m4a,3gp,3g2,mj2\"\n"}, {"Run.Mkv", "\"matroska,webm\"\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path video = out_folder() / c.name;
        const int status = wait_for(start_demo({"--card", "gus", "--escape-at", "20", "--record", video.string()}));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors();
        EXPECT_EQ(frames_in(video), "21\n");
        EXPECT_EQ(probe(video, "-show_entries format=format_name"), c.format);
    }
}

// However a recording ends short (a signal, an encoder that dies, a full disk), the target's
// folder and /dev/shm hold nothing of it and none of its ffmpeg processes is left.
TEST_F(DemoRecording, EveryWayOutLeavesNothingBehind) {
    if (!private_mounts() || mount("tmpfs", "/dev/shm", "tmpfs", 0, "size=64m") != 0)
        GTEST_SKIP() << "no mount namespace of our own for a fresh /dev/shm";
    // A PATH whose ffmpeg dies at once when its arguments match `pattern`, and is the real one else.
    const auto dying_ffmpeg = [this](const std::string& name, const std::string& pattern) {
        const fs::path folder = folder_ / name;
        fs::create_directories(folder);
        std::ofstream(folder / "ffmpeg") << "#!/bin/sh\ncase \"$*\" in " << pattern << ") kill -9 $$;; esac\nPATH='"
                                         << std::getenv("PATH") << "' exec ffmpeg \"$@\"\n";
        fs::permissions(folder / "ffmpeg", fs::perms::owner_all);
        return folder.string() + ":" + std::getenv("PATH");
    };
    // The same, for an ffmpeg that waits for good instead.
    const auto hanging_ffmpeg = [this](const std::string& name, const std::string& pattern) {
        const fs::path folder = folder_ / name;
        fs::create_directories(folder);
        std::ofstream(folder / "ffmpeg") << "#!/bin/sh\ncase \"$*\" in " << pattern
                                         << ") exec sleep 1000;; esac\nPATH='" << std::getenv("PATH")
                                         << "' exec ffmpeg \"$@\"\n";
        fs::permissions(folder / "ffmpeg", fs::perms::owner_all);
        return folder.string() + ":" + std::getenv("PATH");
    };

    const struct {
        const char* name;
        int signal;                // sent once the encoders run; 0: none
        std::string path;          // PATH for the program; empty: as it is
        const char* disk_options;  // a small disk for the target; nullptr: none
        const char* reason;        // on stderr, when it exits by itself
        const char* target = "out/run.mp4";
        std::size_t children = 2;  // running when the signal is sent
    } cases[] = {
        {"SIGINT", SIGINT, "", nullptr, nullptr},
        {"SIGTERM", SIGTERM, "", nullptr, nullptr},
        {"SIGHUP", SIGHUP, "", nullptr, nullptr},
        {"video encoder dies", 0, dying_ffmpeg("video", "*rawvideo*"), nullptr, "failed to encode"},
        {"sound encoder dies", 0, dying_ffmpeg("sound", "*pipe:0*"), nullptr, "sound encoder stopped"},
        {"disk full", 0, "", "size=1m", "disk is full"},
        // The sound alone is encoded once the run is over: its encoder hangs here, to be caught.
        {"SIGTERM while the sound is encoded", SIGTERM, hanging_ffmpeg("hanging", "*flac*"), nullptr, nullptr,
         "out/run.flac", 1},
        {"FLAC encoder dies", 0, dying_ffmpeg("flac", "*flac*"), nullptr, "failed to encode the sound", "out/run.flac"},
        {"Vorbis encoder dies", 0, dying_ffmpeg("vorbis", "*libvorbis*"), nullptr, "failed to encode the sound",
         "out/run.ogg"},
        {"disk full for the WAVE file", 0, "", "size=1m", "disk is full", "out/run.wav"},
        {"disk full for the FLAC file", 0, "", "size=256k", "disk is full", "out/run.flac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        umount2(out_folder().c_str(), MNT_DETACH);
        if (c.disk_options) {
            ASSERT_EQ(mount("tmpfs", out_folder().c_str(), "tmpfs", 0, c.disk_options), 0);
        }
        const pid_t demo =
            start_demo({"--card", "gus", "--escape-at", c.signal ? "100000" : "1000", "--record", c.target}, c.path);
        std::set<pid_t> seen;
        if (c.signal) {
            // A video: the sound encoder and at least one video encoder run, segments are being
            // made. The sound alone: its encoder runs.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (seen.size() < c.children && std::chrono::steady_clock::now() < deadline) {
                for (const auto& [pid, command] : children_of(demo)) seen.insert(pid);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ASSERT_GE(seen.size(), c.children);
            kill(demo, c.signal);
        }
        const int status = wait_for(demo);
        if (c.signal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
            const std::string said = errors();
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        }
        EXPECT_EQ(listing(out_folder()), std::set<std::string>{});
        EXPECT_EQ(listing("/dev/shm"), std::set<std::string>{});
        for (pid_t pid : seen) EXPECT_FALSE(process_exists(pid)) << pid;
    }
}

// SIGKILL leaves the program no time to end its encoders: they die with it. This test takes
// in the orphans, so that it sees how each of them ended: the sound encoder, which would finish
// its file normally once its pipe closes, is killed, and so is every video encoder still running.
TEST_F(DemoRecording, EncodersDieWithTheProgram) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t demo = start_demo({"--card", "gus", "--escape-at", "100000", "--record", "out/run.mp4"});
    pid_t sound_encoder = 0;
    std::set<pid_t> video_encoders;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((sound_encoder == 0 || video_encoders.empty()) && std::chrono::steady_clock::now() < deadline) {
        for (const auto& [pid, command] : children_of(demo)) {
            if (command.find("pipe:0") != std::string::npos) sound_encoder = pid;
            if (command.find("rawvideo") != std::string::npos) video_encoders.insert(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(sound_encoder, 0);
    ASSERT_FALSE(video_encoders.empty());
    // Held stopped, the sound encoder cannot see its pipe close in the moment between the
    // program's files closing and its death reaching the child: so it ends by the signal the
    // program set for it, or, without one, finishes its file once let go.
    ASSERT_EQ(kill(sound_encoder, SIGSTOP), 0);
    const auto stopped_by = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (process_state(sound_encoder) != 'T' && std::chrono::steady_clock::now() < stopped_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(process_state(sound_encoder), 'T');
    kill(demo, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(wait_for(demo)));
    kill(sound_encoder, SIGCONT);
    const int sound_status = wait_for(sound_encoder);
    EXPECT_TRUE(WIFSIGNALED(sound_status) && WTERMSIG(sound_status) == SIGKILL) << sound_status;
    // A video encoder may have ended its segment just before the kill: its status tells nothing.
    for (pid_t pid : video_encoders) wait_for(pid);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Standard output that is closed, or a pipe whose reader has gone, is no reason to stop: the
// recording and the trace come out whole, and nothing printed lands in the trace.
TEST_F(DemoRecording, ClosedOrBrokenStandardOutputCostsNothing) {
    const struct {
        const char* program;
        const char* options;
        const char* output;  // the shell's words for standard output
        int frames;          // of the recording and the trace
    } cases[] = {
        {DEMO_PROGRAM, "--escape-at 300 --record run.mp4", "| head -c 10 >/dev/null", 301},
        {DEMO_PROGRAM, "--escape-at 300 --record run.mp4", "| true", 301},
        {DEMO_PROGRAM, "--escape-at 300 --record run.mp4", ">&-", 301},
        {DEMO_PROGRAM, "--card gus --escape-at 300 --record run.mp4", "<&- >&- 2>&-", 301},
        {INTRO_PROGRAM, "--headless --key-at 20", ">&-", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.output);
        fs::remove(folder_ / "run.mp4");
        // The program starts after `true` has ended: every write to that pipe fails.
        const std::string command = "cd '" + folder_.string() + "' && bash -c 'set -o pipefail; (sleep 0.2; exec " +
                                    c.program + " " + c.options + " --trace trace.txt <input 2>errors) " + c.output +
                                    "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors();
        if (c.frames > 0) {
            EXPECT_EQ(frames_in(folder_ / "run.mp4"), std::to_string(c.frames) + "\n");
        }
        std::ifstream trace(folder_ / "trace.txt");
        int lines = 0;
        for (std::string line; std::getline(trace, line); ++lines) {
            ASSERT_TRUE(is_trace_line(line)) << line;
            ASSERT_EQ(line.substr(0, line.find(' ')), std::to_string(lines));
        }
        if (c.frames > 0) {
            EXPECT_EQ(lines, c.frames);
        }
        EXPECT_GT(lines, 0);
    }
}

// One encoder for each CPU the program may use: under taskset -c 0-3, four at once, and every
// frame in the video in its place, whichever encoder ended first. Checked in the segments against
// shots of the run (taken apart from the recording): where three frames in a row are clearly
// different pictures, the video's frame is nearer to its own shot than to the others.
TEST_F(DemoRecording, EncodersFollowTheCpuAffinity) {
    constexpr int SEGMENT = 175, FROM = 80, SHOTS = 12;  // shots of frames 80 to 91 of each segment
    // Shot `i` from frame `start` on; "%d" for i names them all, as ffmpeg reads a sequence.
    const auto shot_name = [](int start, const std::string& i) {
        return "out/" + std::to_string(start) + "-" + i + ".png";
    };
    std::vector<std::string> arguments = {"--card", "gus", "--escape-at", "3000", "--record", "out/run.mp4"};
    for (int start = FROM; start < 3000; start += SEGMENT)
        for (int i = 0; i < SHOTS; ++i)
            arguments.insert(arguments.end(),
                             {"--shot", std::to_string(start + i) + ":" + shot_name(start, std::to_string(i))});
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const cpu_set_t four = first_cpus(all, 4);
    const int chosen = CPU_COUNT(&four);
    ASSERT_EQ(sched_setaffinity(0, sizeof four, &four), 0);  // the program inherits it
    const pid_t demo = start_demo(arguments);
    sched_setaffinity(0, sizeof all, &all);
    std::size_t most = 0;
    int status = 0;
    while (waitpid(demo, &status, WNOHANG) == 0) {
        const auto children = children_of(demo);
        most = std::max<std::size_t>(most, std::count_if(children.begin(), children.end(), [](const auto& child) {
                                         return child.second.find("rawvideo") != std::string::npos;
                                     }));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors();
    EXPECT_EQ(most, static_cast<std::size_t>(chosen));
    // More segments than encoders: frames files are written again, the short last one included.
    EXPECT_EQ(frames_in(out_folder() / "run.mp4"), "3001\n");

    const std::vector<std::string> shown = gray_frames(out_folder() / "run.mp4");
    ASSERT_EQ(shown.size(), 3001u);
    std::set<int> segments_checked;
    for (int start = FROM; start < 3000; start += SEGMENT) {
        const std::vector<std::string> shots = gray_frames(folder_ / shot_name(start, "%d"));
        ASSERT_EQ(shots.size(), static_cast<std::size_t>(SHOTS)) << "shots from frame " << start;
        for (int i = 1; i + 1 < SHOTS; ++i) {
            // Neighbours that differ in a few pixels only are not told apart through the encoding.
            constexpr long CLEARLY_OTHER = 2000;
            if (distance(shots[i - 1], shots[i]) < CLEARLY_OTHER || distance(shots[i], shots[i + 1]) < CLEARLY_OTHER)
                continue;
            const int frame = start + i;
            segments_checked.insert(frame / SEGMENT);
            const long before = distance(shown[frame], shots[i - 1]), at = distance(shown[frame], shots[i]),
                       after = distance(shown[frame], shots[i + 1]);
            EXPECT_TRUE(at < before && at < after) << "frame " << frame << ": " << before << " " << at << " " << after;
        }
    }
    EXPECT_GE(segments_checked.size(), 5u);
}

// The sound alone is the run's sound sample for sample. The lossless video's FLAC track holds
// the sound as the run rendered it: the WAVE and FLAC files decode to exactly that, the Vorbis
// file to as many samples at the same level; each names the title and the artist.
TEST_F(DemoRecording, SoundAloneIsTheRunsSound) {
    const auto level = [](const std::string& samples) {
        double sum = 0;
        for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
            const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(samples[i]) |
                                                          static_cast<std::uint8_t>(samples[i + 1]) << 8);
            sum += double(sample) * sample;
        }
        return std::sqrt(sum / double(samples.size() / 2));
    };
    const struct {
        const char* card;
        const char* samples;  // ffmpeg's name of the card's sample format
    } cards[] = {{"sb", "u8"}, {"gus", "s16le"}};
    for (const auto& card : cards) {
        SCOPED_TRACE(card.card);
        const auto record = [&](const std::string& name) {
            const fs::path file = out_folder() / (std::string(card.card) + name);
            const int status =
                wait_for(start_demo({"--card", card.card, "--escape-at", "300", "--record", file.string()}));
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors();
            return file;
        };
        const fs::path reference = record(".mkv");
        const std::string rendered = decoded_sound(reference, card.samples);
        ASSERT_FALSE(rendered.empty());
        for (const char* extension : {".wav", ".flac", ".ogg"}) {
            SCOPED_TRACE(extension);
            const fs::path file = record(extension);
            const std::string tags = probe(file, "-show_entries format_tags=title,artist:stream_tags=title,artist");
            EXPECT_NE(tags.find("Glasswander"), std::string::npos) << tags;
            EXPECT_NE(tags.find("Veltrix"), std::string::npos) << tags;
            if (std::string(extension) != ".ogg") {
                EXPECT_TRUE(decoded_sound(file, card.samples) == rendered);
            } else {
                const std::string heard = decoded_sound(reference, "s16le"), vorbis = decoded_sound(file, "s16le");
                EXPECT_EQ(vorbis.size(), heard.size());
                EXPECT_NEAR(level(vorbis), level(heard), 0.05 * level(heard));
            }
        }
    }
}

// Each module's title names the chapter where it starts, counted from the start of the clip
// recorded: the first at its start, the second at the refresh where the trace's step after the
// pause begins, ten seconds into the clip (630 samples per refresh).
TEST_F(DemoRecording, SoundAloneHasAChapterPerModule) {
    ASSERT_EQ(wait_for(start_demo({"--card", "gus", "--headless", "--trace", "trace.txt"})), 0);
    std::ifstream trace(folder_ / "trace.txt");
    long second_start = -1;
    for (std::string line; std::getline(trace, line) && second_start < 0;)
        if (line.ends_with(" volume_ramp")) second_start = std::stol(line);
    ASSERT_GT(second_start, 700);
    const std::string clip_start = std::to_string(second_start - 700) + "f";
    const std::string clip_end = std::to_string(second_start + 700) + "f";
    const long sample = 700 * 630;
    // Whole milliseconds are what the Vorbis comments of FLAC and Ogg files hold.
    char start[32];
    std::snprintf(start, sizeof start, "%.6f", double(sample * 1000 / 44100) / 1000.0);
    for (const char* name : {"run.wav", "run.flac", "run.ogg"}) {
        SCOPED_TRACE(name);
        const fs::path file = out_folder() / name;
        const int status = wait_for(
            start_demo({"--card", "gus", "--start-at", clip_start, "--end-at", clip_end, "--record", file.string()}));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors();
        if (std::string(name) == "run.wav") {
            // The cue points in sample frames, and their labels.
            const std::string wave = read_file(file);
            const std::size_t cue = wave.find("cue ");
            ASSERT_NE(cue, std::string::npos);
            const auto dword = [&](std::size_t at) {
                std::uint32_t value = 0;
                for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(wave[at + i]);
                return value;
            };
            ASSERT_EQ(dword(cue + 8), 2u);
            EXPECT_EQ(dword(cue + 12 + 4), 0u);
            EXPECT_EQ(dword(cue + 36 + 4), static_cast<std::uint32_t>(sample));
            EXPECT_NE(wave.find(std::string("glasswander: zub\0", 17)), std::string::npos);
            EXPECT_NE(wave.find(std::string("glasswander: ix\0", 16)), std::string::npos);
        } else {
            EXPECT_EQ(probe(file, "-show_chapters -show_entries chapter=start_time:chapter_tags=title"),
                      "0.000000,glasswander: zub\n" + std::string(start) + ",glasswander: ix\n");
        }
    }
}

// At 60 frames a second each frame of the video shows the newest frame of the run due at its
// time: frame k shows run frame 70k/60 (rounded down). Checked where the trace says that this run
// frame and both its neighbours are distinct pictures, by which of the three (from the lossless
// video) is nearest to the frame shown. The video lasts until the run's end in whole frames, and
// the sound exactly as long.
TEST_F(DemoRecording, PresetsAtSixtyShowTheNewestFrameDue) {
    const fs::path lossless = out_folder() / "run.mkv";
    ASSERT_EQ(wait_for(start_demo(
                  {"--card", "gus", "--escape-at", "700", "--trace", "trace.txt", "--record", lossless.string()})),
              0)
        << errors();
    std::vector<std::string> pictures;  // screen and DAC CRCs of each run frame
    std::ifstream trace(folder_ / "trace.txt");
    for (std::string line; std::getline(trace, line);) {
        std::istringstream words(line);
        std::string frame, order, row, screen, dac;
        words >> frame >> order >> row >> screen >> dac;
        pictures.push_back(screen + dac);
    }
    const std::vector<std::string> run = gray_frames(lossless);
    ASSERT_EQ(run.size(), pictures.size());
    const std::size_t video_frames = (pictures.size() * 60 + 69) / 70;

    const struct {
        const char* preset;
        const char* probed;  // width, height, frame rate of the video
    } cases[] = {{"1080p60", "1440,1080,60/1\n"}, {"2160p60", "2880,2160,60/1\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        const fs::path video = out_folder() / (std::string(c.preset) + ".mp4");
        ASSERT_EQ(wait_for(start_demo(
                      {"--card", "gus", "--escape-at", "700", "--video", c.preset, "--record", video.string()})),
                  0)
            << errors();
        EXPECT_EQ(probe(video, "-select_streams v:0 -show_entries stream=width,height,r_frame_rate"), c.probed);
        const std::string video_length = probe(video, "-select_streams v:0 -show_entries stream=duration");
        EXPECT_EQ(video_length, probe(video, "-select_streams a:0 -show_entries stream=duration"));
        char expected_length[32];
        std::snprintf(expected_length, sizeof expected_length, "%.6f\n", video_frames / 60.0);
        EXPECT_EQ(video_length, expected_length);
        const std::vector<std::string> shown = gray_frames(video);
        ASSERT_EQ(shown.size(), video_frames);
        std::size_t checked = 0;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const std::size_t due = k * 70 / 60;
            if (due == 0 || due + 1 >= run.size() || pictures[due - 1] == pictures[due] ||
                pictures[due] == pictures[due + 1] || pictures[due - 1] == pictures[due + 1])
                continue;
            // Frames whose screen and DAC differ may still look alike (a palette entry not shown).
            if (distance(run[due - 1], run[due]) == 0 || distance(run[due], run[due + 1]) == 0) continue;
            ++checked;
            const long before = distance(shown[k], run[due - 1]), at = distance(shown[k], run[due]),
                       after = distance(shown[k], run[due + 1]);
            EXPECT_TRUE(at < before && at < after)
                << "video frame " << k << ": " << before << " " << at << " " << after;
        }
        EXPECT_GT(checked, 50u);
    }
}

// The intro's recording takes the presets too: 60 frames a second at the preset's size, as many
// frames as a 60 Hz display shows of its run.
TEST_F(DemoRecording, IntroTakesThePresets) {
    const std::string command = "cd '" + folder_.string() +
                                "' && '" INTRO_PROGRAM
                                "' --video 1080p60 --trace trace.txt --record out/intro.mp4 >/dev/null 2>errors";
    ASSERT_EQ(std::system(command.c_str()), 0) << errors();
    std::ifstream trace(folder_ / "trace.txt");
    std::size_t run_frames = 0;
    for (std::string line; std::getline(trace, line);) ++run_frames;
    ASSERT_GT(run_frames, 0u);
    EXPECT_EQ(probe(out_folder() / "intro.mp4", "-select_streams v:0 -show_entries stream=width,height,r_frame_rate"),
              "1440,1080,60/1\n");
    EXPECT_EQ(frames_in(out_folder() / "intro.mp4"), std::to_string((run_frames * 60 + 69) / 70) + "\n");
}

// The intro's 320 x 200 frames among its 720 x 400 text frames are scaled as the window scales
// them, from their own size: at 1280 x 960 each native column is 4 pixels wide, so that across a
// row of the video the picture changes only where one column meets the next. Measured on a dot
// swarm frame, whose dots are a column or two wide: the steps inside columns are under 2 % of
// those between them (a frame first fitted to 720 x 400 has 4 and 5 pixel columns, blurred: more
// inside than between).
TEST_F(DemoRecording, IntroGraphicsFramesHaveColumnsOfOneWidth) {
    constexpr int frame = 400;
    const std::string command = "cd '" + folder_.string() +
                                "' && '" INTRO_PROGRAM "' --trace trace.txt --record out/intro.mp4 >/dev/null 2>errors";
    ASSERT_EQ(std::system(command.c_str()), 0) << errors();
    std::ifstream trace(folder_ / "trace.txt");
    std::string line;
    for (int i = 0; i <= frame && std::getline(trace, line);) ++i;
    ASSERT_TRUE(line.ends_with(" dot_swarm")) << line;

    const std::string decode = "ffmpeg -v error -i '" + (out_folder() / "intro.mp4").string() +
                               "' -vf 'select=eq(n\\," + std::to_string(frame) +
                               "),format=gray' -frames:v 1 -f rawvideo - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(decode.c_str(), "r"), pclose);
    std::string picture(1280 * 960, '\0');
    ASSERT_TRUE(pipe && std::fread(picture.data(), 1, picture.size(), pipe.get()) == picture.size());
    long inside = 0, between = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x + 1 < 1280; ++x) {
            const auto at = [&](int column) {
                return static_cast<int>(static_cast<std::uint8_t>(picture[y * 1280 + column]));
            };
            (x % 4 == 3 ? between : inside) += std::abs(at(x + 1) - at(x));
        }
    EXPECT_GT(between, 100000) << "the frame shows hardly anything";
    EXPECT_LT(inside * 50, between) << inside << " inside columns, " << between << " between them";
}

}  // namespace
