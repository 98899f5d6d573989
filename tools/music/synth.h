// Sound synthesis building blocks for the module composer: oscillators, noise, filters and the
// conversion of a rendered signal into an 8-bit tracker sample with an optional sustain loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The playback rate of a sample played at tracker note C-2 with finetune 0.
inline constexpr double BASE_RATE = 8363.0;

// One instrument as a tracker stores it: signed 8-bit data, default volume, loop in bytes.
struct SampleData {
    std::string name;
    std::vector<std::int8_t> data;
    std::uint8_t volume = 64;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_length = 0;  // 0: plays once
};

// The sample rate a sample must be rendered at to sound right when played at a tracker note
// (semitones from C-1, so 12 is C-2 and 24 is C-3).
double rate_at_note(int note);

// A deterministic noise source (xorshift), uniform in -1..1.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    double next();

private:
    std::uint32_t state_;
};

// One-pole low-pass filter; `cutoff` in Hz at sample rate `rate`.
class OnePole {
public:
    void set(double cutoff, double rate);
    double low(double x);
    double high(double x) { return x - low(x); }

private:
    double a_ = 1.0;
    double y_ = 0.0;
};

// State-variable filter with resonance, for swept noise and subtractive tones.
class StateVariable {
public:
    void set(double cutoff, double q, double rate);
    // Runs one step and keeps the low, band and high outputs.
    void step(double x);
    double low() const { return low_; }
    double band() const { return band_; }
    double high() const { return high_; }

private:
    double f_ = 0.1;
    double damp_ = 1.0;
    double low_ = 0.0;
    double band_ = 0.0;
    double high_ = 0.0;
};

// Band-limits a rendered signal in place: a fourth-order Butterworth low-pass (two cookbook
// biquads) at `cutoff` Hz for sample rate `rate`, run forwards. Metal and noise keep their
// sparkle below it without the fizz above that a card's mixer folds back.
void band_limit(std::vector<double>& signal, double cutoff, double rate);

// A steady tone that repeats exactly every `loop_length` samples: each partial gets a whole
// number of cycles in the loop, so the loop joins without a click.
struct LoopTone {
    int loop_length;
    double rate;
    // Whole cycles in the loop closest to `frequency`.
    int cycles_for(double frequency) const;
    // The value of a sine with `cycles` per loop at sample `n`, with a start phase in turns.
    double partial(int cycles, long n, double phase = 0.0) const;
};

// A band-limited sawtooth (or, with `odd_only`, a square) of up to `harmonics` whole-cycle
// partials below half the sample rate; each partial is `brightness` times weaker than the one
// before on top of the usual 1/h fall, so lower brightness is a darker tone.
double additive_wave(const LoopTone& tone, int cycles, long n, int harmonics, bool odd_only, double brightness,
                     double phase = 0.0);

// Quantises a rendered signal to 8 bits. The loudest sample becomes `peak` (of 127). With a
// loop, the signal is taken as sustaining from `loop_start` for `loop_length` samples.
SampleData make_sample(const std::string& name, const std::vector<double>& signal, double peak, std::uint8_t volume,
                       std::uint32_t loop_start = 0, std::uint32_t loop_length = 0);

// Smooth attack and release shapes (0..1).
double ramp_up(double t, double length);
double exp_decay(double t, double half_life);
