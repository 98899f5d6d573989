// Cost of one bouncing lens frame: the picture copied into the scratch frame, the lens drawn
// into it, and the scratch frame copied to the Screen.
#include "demo/effects/bouncing_lens.h"

#include <benchmark/benchmark.h>

namespace {

void lens_frame(benchmark::State& state) {
    FrameStorage picture;
    for (std::size_t p = 0; p < FRAME_SIZE; ++p) picture[p] = static_cast<std::uint8_t>(p % 251);
    FrameStorage scratch{};
    FrameStorage shown{};
    std::size_t k = 0;
    for (auto _ : state) {
        compose_lens_frame(scratch, picture, static_cast<std::uint16_t>(24 + 2 * (k % 137)), LENS_PATH_Y[k % 128]);
        copy_frame(shown, scratch);
        benchmark::DoNotOptimize(shown.data());
        ++k;
    }
}
BENCHMARK(lens_frame);

}  // namespace

BENCHMARK_MAIN();
