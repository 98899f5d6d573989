// The cost of a whole run of the demo: headless as fast as it goes, and recorded into a video
// (on every CPU this process may use, or on four as under taskset -c 0-3). Each reports how many
// times faster than real time (70 frames a second) it ran, a video its size; and what the .mp4's
// settings give: its luma PSNR against the lossless frames scaled the same way.
#include "tests/demo/support/cpu_affinity.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path prepare_folder() {
    const auto folder = std::filesystem::temp_directory_path() / ("bench_whole_run_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : {"zub", "ix", "vorn"})
        std::filesystem::copy_file(std::filesystem::path(DATA_FOLDER) / name, folder / name);
    std::ofstream(folder / "input") << "227";
    return folder;
}

// The size of `file` in megabytes (10^6 bytes); 0 when there is none.
double megabytes(const std::filesystem::path& file) {
    std::error_code ignored;
    const auto size = std::filesystem::file_size(file, ignored);
    return ignored ? 0.0 : double(size) / 1e6;
}

void run_demo(benchmark::State& state, const std::string& options) {
    const auto folder = prepare_folder();
    const std::string command = "cd '" + folder.string() + "' && '" DEMO_PROGRAM "' --headless --trace trace.txt " +
                                options + " < input > /dev/null";
    double frames = 0;
    for (auto _ : state) {
        for (const char* video : {"run.mp4", "run.mkv"}) std::filesystem::remove(folder / video);  // never replaced
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("the demo failed");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ifstream trace(folder / "trace.txt");
        frames = 0;
        for (std::string line; std::getline(trace, line);) ++frames;
        state.SetIterationTime(seconds);
        state.counters["times_real_time"] = frames / 70.0 / seconds;
        state.counters["MB"] = megabytes(folder / "run.mp4") + megabytes(folder / "run.mkv");
    }
    state.counters["frames"] = frames;
    std::filesystem::remove_all(folder);
}

void BM_HeadlessRun(benchmark::State& state) { run_demo(state, ""); }
void BM_RecordedRun(benchmark::State& state) { run_demo(state, "--record run.mp4"); }
void BM_RecordedLosslessRun(benchmark::State& state) { run_demo(state, "--record run.mkv"); }

void BM_RecordedRunOnFourCpus(benchmark::State& state) {
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    const cpu_set_t four = first_cpus(all, 4);
    sched_setaffinity(0, sizeof four, &four);  // the demo and its encoders inherit it
    run_demo(state, "--record run.mp4");
    sched_setaffinity(0, sizeof all, &all);
}

// The whole run as .mp4 and lossless .mkv; the .mp4's luma PSNR per frame against the .mkv's frames
// put through the recorder's scaling of the native preset (prescale 4, bilinear to 1280 x 960) and
// conversion to YUV: the mean, the lowest and the frames below 42 dB. Not timed.
void BM_RecordedRunQuality(benchmark::State& state) {
    const auto folder = prepare_folder();
    const std::string in_folder = "cd '" + folder.string() + "' && ";
    for (auto _ : state) {
        for (const char* video : {"run.mp4", "run.mkv"}) {
            std::filesystem::remove(folder / video);
            const std::string command =
                in_folder + "'" DEMO_PROGRAM "' --card gus --record " + video + " < input > /dev/null 2>&1";
            if (std::system(command.c_str()) != 0) state.SkipWithError("the demo failed");
        }
        const std::string psnr =
            in_folder +
            "ffmpeg -v error -i run.mp4 -i run.mkv -lavfi '[1:v]scale=1280:800:flags=neighbor,format=yuv420p,"
            "zscale=w=1280:h=960:filter=bilinear[lossless];[0:v][lossless]psnr=stats_file=psnr.txt' -f null -";
        if (std::system(psnr.c_str()) != 0) state.SkipWithError("ffmpeg could not compare the videos");
        std::ifstream stats(folder / "psnr.txt");
        double sum = 0, lowest = 1000, frames = 0, below = 0;
        for (std::string line; std::getline(stats, line);) {
            const std::size_t at = line.find("psnr_y:");
            if (at == std::string::npos) continue;
            const std::string value = line.substr(at + 7, line.find(' ', at) - at - 7);
            const double db = value == "inf" ? 100.0 : std::stod(value);  // a frame without error
            sum += db;
            lowest = std::min(lowest, db);
            below += db < 42.0;
            ++frames;
        }
        state.counters["MB"] = megabytes(folder / "run.mp4");
        state.counters["psnr_y_mean"] = frames > 0 ? sum / frames : 0;
        state.counters["psnr_y_lowest"] = lowest;
        state.counters["frames_below_42dB"] = below;
        state.counters["frames"] = frames;
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_HeadlessRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordedRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordedLosslessRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordedRunOnFourCpus)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordedRunQuality)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
