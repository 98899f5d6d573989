// Cost of one rotozoom frame: 32768 texels walked into the window, then the window's 128 rows
// copied out.
#include "demo/effects/rotozoom.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void rotozoom_frame(benchmark::State& state) {
    FrameStorage frame{};
    FrameStorage shown{};
    std::uint8_t angle_counter = 0;
    std::uint8_t zoom_counter = 0;
    for (auto _ : state) {
        ++angle_counter;
        zoom_counter = static_cast<std::uint8_t>((zoom_counter + 1) % 64);
        draw_roto_window(frame, roto_step(angle_counter, zoom_counter));
        for (std::size_t r = 0; r < ROTO_WINDOW_HEIGHT; ++r)
            std::memcpy(shown.data() + FRAME_WIDTH * (ROTO_WINDOW_TOP + r) + ROTO_WINDOW_LEFT,
                        frame.data() + FRAME_WIDTH * r, ROTO_WINDOW_WIDTH);
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(rotozoom_frame);

}  // namespace

BENCHMARK_MAIN();
