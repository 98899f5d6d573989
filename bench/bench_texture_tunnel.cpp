// Cost of one texture tunnel frame: 31999 texel lookups into the BackBuffer, then the copy to
// the Screen.
#include "demo/effects/texture_tunnel.h"

#include <benchmark/benchmark.h>

namespace {

void tunnel_frame(benchmark::State& state) {
    FrameStorage frame{};
    FrameStorage shown{};
    std::uint8_t u = 0;
    std::uint8_t v = 0;
    for (auto _ : state) {
        compute_tunnel_frame(frame, u, v);
        copy_frame(shown, frame);
        benchmark::DoNotOptimize(shown.data());
        u += 4;
        v += 7;
    }
}
BENCHMARK(tunnel_frame);

}  // namespace

BENCHMARK_MAIN();
