// The time a seek takes to reach a moment of the show: the demo started headless with
// --start-at T (and --end-at one frame later), for the first frame of each chapter and for the
// show's last frame, with either card. Each reports the target's time in the show and how many
// times faster than real time it was reached; the target to the end is at most 0.35 s.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string output_of(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
        ::pclose(pipe);
    }
    return text;
}

// Every chapter's first frame, and the show's last frame.
std::vector<std::pair<std::string, unsigned>> targets() {
    std::vector<std::pair<std::string, unsigned>> list;
    std::istringstream chapters(output_of("'" DEMO_PROGRAM "' --chapters"));
    for (std::string name, time, frame; chapters >> name >> time >> frame;) list.push_back({name, std::stoul(frame)});
    const std::string trace = std::filesystem::temp_directory_path() / ("bench_seek_" + std::to_string(::getpid()));
    output_of("'" DEMO_PROGRAM "' --headless --card gus --trace '" + trace + "' >/dev/null");
    std::ifstream lines(trace);
    unsigned frames = 0;
    for (std::string line; std::getline(lines, line);) ++frames;
    std::filesystem::remove(trace);
    if (frames > 0) list.push_back({"end", frames - 1});
    return list;
}

void BM_Seek(benchmark::State& state, const std::string& card, unsigned frame) {
    const std::string command = "'" DEMO_PROGRAM "' --headless --card " + card + " --start-at " +
                                std::to_string(frame) + "f --end-at " + std::to_string(frame + 1) + "f >/dev/null";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("the demo failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["show_seconds"] = frame / 70.0;
    state.counters["times_real_time"] =
        benchmark::Counter(frame / 70.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
    if (::chdir(DATA_FOLDER) != 0) return 1;
    for (const char* card : {"gus", "sb"})
        for (const auto& [name, frame] : targets())
            benchmark::RegisterBenchmark(("BM_Seek/" + std::string(card) + "/" + name).c_str(), BM_Seek, card, frame)
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
