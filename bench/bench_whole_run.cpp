// The cost of a whole run of the demo: headless as fast as it goes, and recorded into a video
// (on every CPU this process may use, or on four as under taskset -c 0-3). Each reports how many
// times faster than real time (70 frames a second) it ran.
#include "tests/demo/support/cpu_affinity.h"

#include <benchmark/benchmark.h>
#include <sched.h>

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

BENCHMARK(BM_HeadlessRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordedRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordedLosslessRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordedRunOnFourCpus)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
