// Sound synthesis building blocks for the module composer.
#include "tools/music/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Renders waveforms in floating point and turns them into 8-bit tracker samples. Tones are sums of
// LoopTone partials built by additive_wave, while Noise and the two filter classes work one value
// at a time and carry state between calls, so their calls must follow sample order. band_limit
// works on a whole buffer, and make_sample scales and rounds a finished one.
double rate_at_note(int note) { return BASE_RATE * std::pow(2.0, (note - 12) / 12.0); }

// The constructor keeps the state from being zero, which these shifts would never leave.
double Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

void OnePole::set(double cutoff, double rate) { a_ = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate); }

// Each call advances the filter, and high() calls this too, so use one of them per input sample.
double OnePole::low(double x) {
    y_ += a_ * (x - y_);
    return y_;
}

void StateVariable::set(double cutoff, double q, double rate) {
    // The cap at a sixth of the rate keeps f_ at or below 2 sin(pi/6) = 1, where the step stays
    // stable.
    f_ = 2.0 * std::sin(std::numbers::pi * std::min(cutoff, rate / 6.0) / rate);
    damp_ = 1.0 / q;
}

void StateVariable::step(double x) {
    // Order matters: low takes the previous band, high the new low, and band the new high.
    low_ += f_ * band_;
    high_ = x - low_ - damp_ * band_;
    band_ += f_ * high_;
}

int LoopTone::cycles_for(double frequency) const {
    // At least one cycle, since zero would make every partial constant. 440 Hz at rate 16726 in 64
    // samples gives 1.68, so 2 cycles.
    return std::max(1, static_cast<int>(std::lround(frequency * loop_length / rate)));
}

double LoopTone::partial(int cycles, long n, double phase) const {
    // Whole cycles per loop: the phase is taken modulo the loop so that it stays exact.
    const long step = (static_cast<long>(cycles) * n) % loop_length;
    return std::sin(2.0 * std::numbers::pi * (static_cast<double>(step) / loop_length + phase));
}

void band_limit(std::vector<double>& signal, double cutoff, double rate) {
    const double w = 2.0 * std::numbers::pi * cutoff / rate;
    // The second pass filters the first one's output, starting again from silence.
    for (double q : {0.5412, 1.3066}) {
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double b1 = (1.0 - std::cos(w)) / a0;
        const double b0 = b1 / 2.0;
        const double a1 = -2.0 * std::cos(w) / a0;
        const double a2 = (1.0 - alpha) / a0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (double& v : signal) {
            const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
}

double additive_wave(const LoopTone& tone, int cycles, long n, int harmonics, bool odd_only, double brightness,
                     double phase) {
    double sum = 0.0;
    double weight = 1.0;
    // The weight also shrinks on skipped even harmonics: at brightness 0.5, harmonic 3 gets 0.25 /
    // 3.
    for (int h = 1; h <= harmonics; ++h, weight *= brightness) {
        if (odd_only && h % 2 == 0) continue;
        // Partials at or above half the sample rate would fold back as noise.
        if (2L * h * cycles >= tone.loop_length) break;
        sum += weight / h * tone.partial(h * cycles, n, phase * h);
    }
    return sum;
}

SampleData make_sample(const std::string& name, const std::vector<double>& signal, double peak, std::uint8_t volume,
                       std::uint32_t loop_start, std::uint32_t loop_length) {
    // The tiny floor avoids dividing by zero on a silent or empty signal.
    double loudest = 1e-9;
    for (double v : signal) loudest = std::max(loudest, std::abs(v));
    SampleData sample;
    sample.name = name;
    sample.volume = volume;
    // Trackers count sample lengths and loops in 16-bit words.
    sample.loop_start = loop_start & ~1u;
    sample.loop_length = loop_length & ~1u;
    std::size_t length = signal.size() + (signal.size() & 1u);
    // A loop ends the data: start 101 and length 65 become 100 and 64, so 164 bytes, cut or
    // zero-padded.
    if (sample.loop_length) length = sample.loop_start + sample.loop_length;
    sample.data.resize(length, 0);
    for (std::size_t i = 0; i < length && i < signal.size(); ++i) {
        const double v = std::round(signal[i] / loudest * peak);
        sample.data[i] = static_cast<std::int8_t>(std::clamp(v, -127.0, 127.0));
    }
    return sample;
}

double ramp_up(double t, double length) {
    // Also catches a zero length at t = 0 before the division.
    if (t >= length) return 1.0;
    const double x = t / length;
    return x * x * (3.0 - 2.0 * x);
}

double exp_decay(double t, double half_life) { return std::exp2(-t / half_life); }
