// Tests of the synthesised instruments' sound: a lead with real upper harmonics and a steady
// loop, a bass whose held note keeps moving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "tools/music/instruments.h"

namespace {

const SampleData& instrument(Instrument which) {
    static const auto BANK = make_instruments();
    return BANK.at(which - 1u);
}

std::vector<double> loop_of(const SampleData& sample) {
    EXPECT_GT(sample.loop_length, 0u) << sample.name;
    const auto first = sample.data.begin() + sample.loop_start;
    return {first, first + sample.loop_length};
}

// The power-weighted mean frequency of one loop (which repeats exactly, so its spectrum has no
// leakage), in Hz at the C-2 playback rate.
double spectral_centroid(const std::vector<double>& loop) {
    const std::size_t size = loop.size();
    double weighted = 0.0, total = 0.0;
    for (std::size_t k = 1; k < size / 2; ++k) {
        std::complex<double> bin;
        for (std::size_t n = 0; n < size; ++n)
            bin += loop[n] * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * n % size) / size);
        const double power = std::norm(bin);
        weighted += power * static_cast<double>(k);
        total += power;
    }
    return weighted / total * BASE_RATE / static_cast<double>(size);
}

double rms(const std::vector<double>& values, std::size_t first, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i) sum += values[i] * values[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// Played at C-2 the lead sounds middle C; its weight lies some harmonics up, as a bright tracker
// lead's does, not at the fundamental.
TEST(Instruments, TheLeadIsBright) {
    constexpr double MIDDLE_C = 261.626;
    const double centroid = spectral_centroid(loop_of(instrument(LEAD)));
    EXPECT_GT(centroid / MIDDLE_C, 4.0);
    EXPECT_LT(centroid / MIDDLE_C, 8.0);
}

// The detuned voice moves the tone, not the level: no part of the loop is much louder than
// another.
TEST(Instruments, TheLeadHoldsItsLevelThroughTheLoop) {
    const std::vector<double> loop = loop_of(instrument(LEAD));
    const std::size_t window = loop.size() / 16;
    std::vector<double> levels;
    for (std::size_t i = 0; i + window <= loop.size(); i += window) levels.push_back(rms(loop, i, window));
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(20.0 * std::log10(*loudest / *quietest), 3.0);
}

// A held bass note changes over its loop: the waveform half a loop on is not the one at its start.
TEST(Instruments, TheBassLoopIsNotOneRepeatedCycle) {
    const std::vector<double> loop = loop_of(instrument(BASS));
    const std::size_t half = loop.size() / 2;
    double difference = 0.0, level = 0.0;
    for (std::size_t i = 0; i < half; ++i) {
        difference += (loop[i] - loop[i + half]) * (loop[i] - loop[i + half]);
        level += loop[i] * loop[i];
    }
    EXPECT_GT(std::sqrt(difference / level), 0.2);
}

}  // namespace
