// Cost of one dissolve step: a pass over the 64000 mask bytes, copying the pixels of one value.
#include "demo/effects/mask_dissolves.h"

#include <benchmark/benchmark.h>

namespace {

void dissolve_one_step(benchmark::State& state) {
    FrameStorage mask;
    for (std::size_t p = 0; p < FRAME_SIZE; ++p) mask[p] = static_cast<std::uint8_t>(p * 131 + p / 320 * 7);
    FrameStorage target{};
    FrameStorage source;
    source.fill(5);
    std::uint8_t step = 0;
    for (auto _ : state) {
        dissolve_step(target, source, mask, step++);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(dissolve_one_step);

}  // namespace

BENCHMARK_MAIN();
