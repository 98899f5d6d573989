// Cost of one dot logo pass at its heaviest: all 414 points turned, projected and added as
// glowing dots, then the frame moved out and cleared in one sweep.
#include "demo/effects/dot_logo.h"

#include "demo/data/logo_points.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void dot_logo_pass(benchmark::State& state) {
    FrameStorage frame{};
    FrameStorage shown{};
    LogoAngles angles{128, 0, 0};
    for (auto _ : state) {
        draw_logo_points(frame, angles, LOGO_POINT_COUNT, -20);
        std::memcpy(shown.data(), frame.data(), FRAME_SIZE);
        frame.fill(0);
        benchmark::DoNotOptimize(shown.data());
        angles.x = static_cast<std::uint8_t>(angles.x + 3);
        angles.y = static_cast<std::uint8_t>(angles.y + 4);
        angles.z = static_cast<std::uint8_t>(angles.z + 2);
    }
}
BENCHMARK(dot_logo_pass);

}  // namespace

BENCHMARK_MAIN();
