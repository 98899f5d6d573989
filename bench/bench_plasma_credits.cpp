// Cost of one plasma credits frame: the 40-row band computed through the credits mask.
#include "demo/data/credits_mask.h"
#include "demo/effects/plasma_credits.h"

#include <benchmark/benchmark.h>

namespace {

void plasma_band(benchmark::State& state) {
    PictureBuffer buffer;
    // The runs are unpacked once, before the timed loop, so the band benchmark leaves decoding out
    // of its figure.
    rle_decode(CREDITS_RLE, buffer.storage, CREDITS_DECODE_START, CREDITS_DECODE_LIMIT);
    FrameStorage band{};
    // A view into buffer, not a copy, so buffer has to outlive it; it starts three 320-byte rows
    // into the image.
    const auto mask = std::span<const std::uint8_t>(buffer.image()).subspan(320 * 3);
    std::uint8_t phase = 0;
    for (auto _ : state) {
        compute_plasma_band(band, mask, 40, phase, static_cast<std::uint8_t>(phase + 1));
        benchmark::DoNotOptimize(band.data());
        // Wraps modulo 256; as 9 is odd, all 256 phases come up before one repeats.
        phase -= 9;
    }
}
BENCHMARK(plasma_band);

void credits_decode(benchmark::State& state) {
    PictureBuffer buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rle_decode(CREDITS_RLE, buffer.storage, CREDITS_DECODE_START, CREDITS_DECODE_LIMIT));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(credits_decode);

}  // namespace

BENCHMARK_MAIN();
