// Cost of one greetings frame at its heaviest: the band copied out, the next 16000 ripple pixels
// computed, a clear of six rows and one text line drawn.
#include "demo/effects/greetings.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void greetings_frame(benchmark::State& state) {
    FrameStorage frame{};
    FrameStorage shown{};
    std::uint8_t phase = 64;
    std::size_t line = 0;
    for (auto _ : state) {
        std::memcpy(shown.data(), frame.data() + BAND_OFFSET, FRAME_WIDTH * BAND_ROWS);
        compute_ripple_band(frame, phase);
        const std::size_t p = SCROLL_POSITIONS[line];
        std::memset(shown.data() + p - 1920, 0, 1920);
        draw_text_line(shown, static_cast<std::uint16_t>(p), text_line(GREETINGS_TEXT, line));
        benchmark::DoNotOptimize(shown.data());
        phase = static_cast<std::uint8_t>(phase == 2 ? 64 : phase - 2);
        line = (line + 1) % SCROLL_STEPS;
    }
}
BENCHMARK(greetings_frame);

}  // namespace

BENCHMARK_MAIN();
