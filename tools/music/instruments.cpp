// The synthesised instrument bank: each function renders one instrument as a tracker sample.
#include "tools/music/instruments.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

// Samples `count` values of `voice`(t, n) at `rate`.
std::vector<double> render(long count, double rate, const std::function<double(double, long)>& voice) {
    std::vector<double> out(static_cast<std::size_t>(count));
    for (long n = 0; n < count; ++n) out[static_cast<std::size_t>(n)] = voice(n / rate, n);
    return out;
}

// Fades the last few milliseconds of a one-shot sample to silence so that it never ends on a step.
void fade_tail(std::vector<double>& signal, double rate, double seconds = 0.004) {
    const long fade = static_cast<long>(seconds * rate);
    const long size = static_cast<long>(signal.size());
    for (long i = 0; i < fade && i < size; ++i)
        signal[static_cast<std::size_t>(size - 1 - i)] *= static_cast<double>(i) / fade;
}

// Where the hats, cymbals, snares and claps stop: below 8 kHz, so that the mix keeps a soft top
// and the Sound Blaster's mixer (22050 Hz, no interpolation) has nothing high to fold back.
constexpr double METAL_CUTOFF = 7000.0;

SampleData one_shot(const std::string& name, std::vector<double> signal, double rate, std::uint8_t volume) {
    fade_tail(signal, rate);
    return make_sample(name, signal, 124.0, volume);
}

// A one-shot of metal or noise, band-limited first.
SampleData metal_shot(const std::string& name, std::vector<double> signal, double rate, std::uint8_t volume) {
    band_limit(signal, METAL_CUTOFF, rate);
    return one_shot(name, std::move(signal), rate, volume);
}

// --- Drums, rendered at the rate of the note they are played at --------------------------------

SampleData kick() {
    const double rate = rate_at_note(DRUM_NOTE);
    double phase = 0.0;
    OnePole click;
    click.set(3000.0, rate);
    Noise noise(7);
    auto s = render(static_cast<long>(0.42 * rate), rate, [&](double t, long) {
        const double f = 44.0 + 120.0 * std::exp(-t / 0.028);
        phase += f / rate;
        const double body = std::sin(TAU * phase) * exp_decay(t, 0.085) * ramp_up(t, 0.0015);
        const double snap = click.low(noise.next()) * exp_decay(t, 0.004);
        return std::tanh(1.6 * body + 0.8 * snap);
    });
    return one_shot("kick", s, rate, 64);
}

SampleData snare() {
    const double rate = rate_at_note(SNARE_NOTE);
    Noise noise(11);
    StateVariable band;
    band.set(4200.0, 0.9, rate);
    OnePole air;
    air.set(1500.0, rate);
    auto s = render(static_cast<long>(0.32 * rate), rate, [&](double t, long) {
        const double tone = (std::sin(TAU * 182.0 * t) + 0.5 * std::sin(TAU * 331.0 * t)) * exp_decay(t, 0.028);
        band.step(noise.next());
        const double rattle = (0.8 * band.band() + 0.6 * air.high(band.high())) * exp_decay(t, 0.055);
        return std::tanh(1.2 * (0.9 * tone + 1.3 * rattle)) * ramp_up(t, 0.001);
    });
    return metal_shot("snare", s, rate, 56);
}

// Metallic hat: six square waves at unrelated pitches plus noise, high-passed.
std::vector<double> hat_signal(double seconds, double half_life, std::uint32_t seed) {
    const double rate = rate_at_note(HAT_NOTE);
    static constexpr double METAL[] = {317.0, 465.0, 571.0, 806.0, 1143.0, 1523.0};
    Noise noise(seed);
    StateVariable high;
    high.set(7500.0, 0.8, rate);
    return render(static_cast<long>(seconds * rate), rate, [&](double t, long) {
        double metal = 0.0;
        for (double f : METAL) metal += std::sin(TAU * f * 4.3 * t) > 0.0 ? 1.0 : -1.0;
        high.step(0.35 * metal / 6.0 + noise.next());
        return high.high() * exp_decay(t, half_life) * ramp_up(t, 0.0008);
    });
}

SampleData closed_hat() { return metal_shot("closed hat", hat_signal(0.09, 0.014, 19), rate_at_note(HAT_NOTE), 40); }

SampleData open_hat() { return metal_shot("open hat", hat_signal(0.5, 0.08, 23), rate_at_note(HAT_NOTE), 36); }

SampleData clap() {
    const double rate = rate_at_note(DRUM_NOTE);
    Noise noise(29);
    StateVariable band;
    band.set(1300.0, 1.6, rate);
    auto s = render(static_cast<long>(0.3 * rate), rate, [&](double t, long) {
        band.step(noise.next());
        // Three quick slaps and a short room tail.
        double env = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double start = 0.009 * k;
            if (t >= start) env = std::max(env, exp_decay(t - start, 0.004));
        }
        if (t >= 0.027) env = std::max(env, 0.7 * exp_decay(t - 0.027, 0.045));
        return band.band() * env;
    });
    return metal_shot("clap", s, rate, 50);
}

SampleData crash() {
    const double rate = rate_at_note(HAT_NOTE);
    Noise noise(31);
    StateVariable high;
    high.set(3200.0, 0.7, rate);
    auto s = render(static_cast<long>(1.7 * rate), rate, [&](double t, long) {
        double metal = 0.0;
        for (double f : {421.0, 587.0, 733.0, 1061.0, 1327.0})
            metal += std::sin(TAU * f * 3.1 * t + std::sin(TAU * f * 1.7 * t));
        high.step(noise.next() + 0.12 * metal);
        const double env = 0.35 * exp_decay(t, 0.45) + 0.65 * exp_decay(t, 0.09);
        return high.high() * env * ramp_up(t, 0.002);
    });
    return metal_shot("crash", s, rate, 44);
}

// A deep boom with a burst of noise: the hit under a white flash.
SampleData impact() {
    const double rate = rate_at_note(DRUM_NOTE);
    Noise noise(37);
    OnePole dark;
    dark.set(2400.0, rate);
    double phase = 0.0;
    auto s = render(static_cast<long>(1.3 * rate), rate, [&](double t, long) {
        phase += (38.0 + 90.0 * std::exp(-t / 0.06)) / rate;
        const double boom = std::sin(TAU * phase) * exp_decay(t, 0.22);
        const double burst = dark.low(noise.next()) * (0.5 * exp_decay(t, 0.03) + 0.25 * exp_decay(t, 0.3));
        return std::tanh(1.8 * boom + 1.2 * burst) * ramp_up(t, 0.002);
    });
    return one_shot("impact", s, rate, 64);
}

// One bar of noise swelling and rising in pitch, leading into a new section.
SampleData riser() {
    const double rate = BASE_RATE;
    const double seconds = 1.92;
    Noise noise(41);
    StateVariable band;
    auto s = render(static_cast<long>(seconds * rate), rate, [&](double t, long) {
        const double x = t / seconds;
        band.set(300.0 * std::pow(10.0, 1.0 * x), 3.0, rate);
        band.step(noise.next());
        return band.band() * x * x;
    });
    return one_shot("riser", s, rate, 40);
}

// The second kit: a short kick with a hard click, a tight bright snare, a ticking hat and a
// wide clap, for a harder, drier sound than the first piece's.
SampleData hard_kick() {
    const double rate = rate_at_note(DRUM_NOTE);
    double phase = 0.0;
    Noise noise(43);
    StateVariable click;
    click.set(5200.0, 1.2, rate);
    auto s = render(static_cast<long>(0.3 * rate), rate, [&](double t, long) {
        phase += (50.0 + 190.0 * std::exp(-t / 0.012)) / rate;
        const double body = std::sin(TAU * phase) * exp_decay(t, 0.05) * ramp_up(t, 0.0008);
        click.step(noise.next());
        const double snap = click.band() * exp_decay(t, 0.0025);
        return std::tanh(2.4 * body + 1.4 * snap);
    });
    return one_shot("hard kick", s, rate, 64);
}

SampleData tight_snare() {
    const double rate = rate_at_note(SNARE_NOTE);
    Noise noise(47);
    StateVariable band;
    band.set(6000.0, 0.7, rate);
    auto s = render(static_cast<long>(0.2 * rate), rate, [&](double t, long) {
        const double tone = std::sin(TAU * 238.0 * t + 2.0 * std::exp(-t / 0.01)) * exp_decay(t, 0.018);
        band.step(noise.next());
        const double rattle = (band.band() + 0.7 * band.high()) * exp_decay(t, 0.035);
        return std::tanh(1.5 * (0.7 * tone + 1.2 * rattle)) * ramp_up(t, 0.0006);
    });
    return metal_shot("tight snare", s, rate, 54);
}

SampleData tick_hat() {
    const double rate = rate_at_note(HAT_NOTE);
    Noise noise(53);
    StateVariable high;
    high.set(9000.0, 1.4, rate);
    auto s = render(static_cast<long>(0.05 * rate), rate, [&](double t, long) {
        high.step(noise.next());
        return high.high() * exp_decay(t, 0.007) * ramp_up(t, 0.0004);
    });
    return metal_shot("tick hat", s, rate, 50);
}

SampleData wide_clap() {
    const double rate = rate_at_note(DRUM_NOTE);
    Noise noise(59);
    StateVariable band;
    band.set(1900.0, 1.1, rate);
    auto s = render(static_cast<long>(0.4 * rate), rate, [&](double t, long) {
        band.step(noise.next());
        // Five looser slaps and a longer room than the first clap.
        double env = 0.0;
        for (int k = 0; k < 5; ++k) {
            const double start = 0.007 * k + 0.002 * (k % 2);
            if (t >= start) env = std::max(env, exp_decay(t - start, 0.003));
        }
        if (t >= 0.035) env = std::max(env, 0.6 * exp_decay(t - 0.035, 0.07));
        return (band.band() + 0.3 * band.high()) * env;
    });
    return metal_shot("wide clap", s, rate, 48);
}

SampleData tom() {
    const double rate = rate_at_note(DRUM_NOTE);
    double phase = 0.0;
    auto s = render(static_cast<long>(0.45 * rate), rate, [&](double t, long) {
        phase += (92.0 + 70.0 * std::exp(-t / 0.05)) / rate;
        return std::sin(TAU * phase) * exp_decay(t, 0.09) * ramp_up(t, 0.001);
    });
    return one_shot("tom", s, rate, 56);
}

// --- Pitched instruments, rendered at the C-2 rate; frequencies are what C-2 sounds ---------------

constexpr double C2_HZ = 65.406;
constexpr double C4_HZ = 261.626;

double semitones(double hz, double steps) { return hz * std::pow(2.0, steps / 12.0); }

// A sustaining sample: `attack` seconds of onset, then a loop of `loop_length` samples in which
// the tone repeats exactly. `voice`(tone, t, n) renders the tone; it must be steady from the loop
// start on, which the instruments ensure by letting their envelopes settle before it.
SampleData sustained(const std::string& name, double attack, int loop_length, std::uint8_t volume,
                     const std::function<double(const LoopTone&, double, long)>& voice) {
    const LoopTone tone{loop_length, BASE_RATE};
    const long start = (static_cast<long>(attack * BASE_RATE) + 1) & ~1L;
    auto s = render(start + loop_length, BASE_RATE, [&](double t, long n) { return voice(tone, t, n); });
    return make_sample(name, s, 124.0, volume, static_cast<std::uint32_t>(start),
                       static_cast<std::uint32_t>(loop_length));
}

// A saw bass with a resonant peak about its fifth harmonic (a filter rendered into the sample),
// so that it still carries where a small speaker loses the fundamental. The pluck opens brighter
// and settles by the loop start; in the loop the peak sweeps a little up and down once and a
// second voice one cycle apart turns slowly against the first, so the held note keeps moving.
double bass_wave(const LoopTone& tone, int cycles, long n, double peak, double phase, int harmonics = 48) {
    double sum = 0.0;
    for (int h = 1; 2L * h * cycles < tone.loop_length && h <= harmonics; ++h) {
        const double d = (h - peak) / 2.0;
        const double weight = std::pow(0.95, h - 1) / h + 1.5 * std::exp(-d * d) / std::sqrt(static_cast<double>(h));
        sum += weight * tone.partial(h * cycles, n, phase * h);
    }
    return sum;
}

SampleData bass() {
    return sustained("bass", 0.16, 4096, 30, [](const LoopTone& tone, double t, long n) {
        const int c = tone.cycles_for(C2_HZ);
        const double settle = std::exp(-t / 0.035);
        const double sweep = std::sin(TAU * static_cast<double>(n % tone.loop_length) / tone.loop_length);
        const double peak = 5.0 + 2.0 * settle + 0.5 * sweep;
        const double voices = bass_wave(tone, c, n, peak, 0.0) + 0.3 * bass_wave(tone, c + 1, n, peak, 0.27);
        const double sub = 0.6 * tone.partial(c, n);
        return (voices + sub) * (0.85 + 0.15 * settle) * ramp_up(t, 0.002);
    });
}

// The deep bass: the same voice rounder, its peak lower and nothing above the sixteenth harmonic.
SampleData sub_bass() {
    return sustained("deep bass", 0.06, 4096, 46, [](const LoopTone& tone, double t, long n) {
        const int c = tone.cycles_for(C2_HZ);
        return (bass_wave(tone, c, n, 4.5, 0.0, 16) + 0.35 * tone.partial(c, n)) * ramp_up(t, 0.01);
    });
}

// A chord pad: each chord tone as two slightly detuned soft saws, the root doubled an octave below.
SampleData chord_pad(const std::string& name, std::initializer_list<double> steps, std::uint8_t volume) {
    const std::vector<double> tones(steps);
    return sustained(name, 0.45, 16384, volume, [tones](const LoopTone& tone, double t, long n) {
        double sum = 0.0;
        int voice = 0;
        for (double step : tones) {
            const int c = tone.cycles_for(semitones(C4_HZ, step));
            const double level = step < 0.0 ? 0.8 : 0.55;
            for (int spread : {-1, 2}) {
                sum += level * additive_wave(tone, c + spread, n, 14, false, 0.8, 0.137 * ++voice);
            }
        }
        return sum * ramp_up(t, 0.42);
    });
}

SampleData strings() {
    return sustained("strings", 0.3, 8192, 44, [](const LoopTone& tone, double t, long n) {
        const int c = tone.cycles_for(C4_HZ);
        double sum = 0.0;
        int voice = 0;
        for (int spread : {-1, 0, 1}) sum += additive_wave(tone, c + spread, n, 14, false, 0.78, 0.21 * ++voice);
        return sum * ramp_up(t, 0.28);
    });
}

// A bright lead: harmonics falling gently, with a resonant peak (a filter rendered into the
// sample) that sweeps down from the twelfth harmonic to the seventh in the attack; a second
// voice one cycle apart per loop adds a light detune without swelling the level.
double lead_harmonic(int h, double resonance) {
    const double d = (h - resonance) / 2.2;
    return (1.0 + 1.5 * std::exp(-d * d)) / std::sqrt(static_cast<double>(h));
}

SampleData lead() {
    return sustained("lead", 0.2, 8192, 56, [](const LoopTone& tone, double t, long n) {
        const int c = tone.cycles_for(C4_HZ);
        const double resonance = 7.0 + 5.0 * std::exp(-t / 0.05);
        double sum = 0.0;
        for (int h = 1; 2 * h * (c + 1) < tone.loop_length; ++h) {
            const double weight = lead_harmonic(h, resonance);
            sum += weight * (tone.partial(h * c, n, 0.11 * h) + 0.45 * tone.partial(h * (c + 1), n, 0.37 * h));
        }
        return sum * ramp_up(t, 0.004);
    });
}

// The second piece's lead: a pulse whose width turns slowly through the loop (the hollow and the
// nasal sound in turn) under a resonant peak that opens in the attack, an octave voice above.
SampleData glass_lead() {
    return sustained("glass lead", 0.24, 8192, 44, [](const LoopTone& tone, double t, long n) {
        const int c = tone.cycles_for(C4_HZ);
        const double turn = static_cast<double>(n % tone.loop_length) / tone.loop_length;
        const double width = 0.3 + 0.12 * std::sin(TAU * turn);
        const double resonance = 9.0 - 4.0 * std::exp(-t / 0.07);
        double sum = 0.0;
        for (int h = 1; 2 * h * c < tone.loop_length; ++h) {
            const double d = (h - resonance) / 3.0;
            const double weight =
                std::abs(std::sin(std::numbers::pi * h * width)) / std::pow(h, 0.6) * (1.0 + 1.2 * std::exp(-d * d));
            sum += weight * tone.partial(h * c, n, 0.07 * h);
        }
        const double octave = 0.25 * additive_wave(tone, 2 * c + 1, n, 7, false, 0.8, 0.5);
        return (sum + octave) * ramp_up(t, 0.006);
    });
}

SampleData choir() {
    return sustained("choir", 0.35, 16384, 40, [](const LoopTone& tone, double t, long n) {
        // Harmonics weighted by three vowel resonances, three singers slightly apart.
        static constexpr double FORMANTS[][2] = {{730.0, 1.0}, {1090.0, 0.5}, {2440.0, 0.2}};
        double sum = 0.0;
        int voice = 0;
        for (int spread : {-1, 0, 2}) {
            const int c = tone.cycles_for(C4_HZ) + spread;
            ++voice;
            for (int h = 1; 2 * h * c < tone.loop_length && h <= 15; ++h) {
                const double f = h * C4_HZ;
                double weight = 0.15 / h;
                for (const auto& formant : FORMANTS) {
                    const double d = (f - formant[0]) / (0.18 * formant[0]);
                    weight += formant[1] / (1.0 + d * d);
                }
                sum += weight * tone.partial(h * c, n, 0.173 * voice * h);
            }
        }
        return sum * ramp_up(t, 0.33);
    });
}

SampleData shimmer() {
    return sustained("shimmer", 0.5, 16384, 36, [](const LoopTone& tone, double t, long n) {
        const int c = tone.cycles_for(C4_HZ);
        // Octaves and a twelfth, each pair one cycle apart per loop for a slow glassy beat.
        return (tone.partial(c, n) + tone.partial(c + 1, n, 0.3) + 0.6 * tone.partial(2 * c, n, 0.2) +
                0.6 * tone.partial(2 * c + 1, n, 0.7) + 0.35 * tone.partial(3 * c, n, 0.4) +
                0.25 * tone.partial(4 * c + 1, n, 0.9)) *
               ramp_up(t, 0.48);
    });
}

// Decaying tones made of partials that fade at their own speeds.
SampleData bell() {
    const double rate = BASE_RATE;
    // Ratios of a struck glass: a strong fundamental and inharmonic upper modes.
    static constexpr double MODES[][3] = {
        {1.0, 1.0, 0.6}, {2.01, 0.45, 0.35}, {2.76, 0.5, 0.22}, {5.40, 0.3, 0.1}, {8.93, 0.18, 0.05}};
    auto s = render(static_cast<long>(1.6 * rate), rate, [](double t, long) {
        double sum = 0.0;
        for (const auto& m : MODES) {
            if (m[0] * C4_HZ * 2.0 >= BASE_RATE) continue;
            sum += m[1] * std::sin(TAU * m[0] * C4_HZ * t) * exp_decay(t, m[2]);
        }
        return sum * ramp_up(t, 0.0015);
    });
    return one_shot("glass bell", s, rate, 44);
}

std::vector<double> plucked(double seconds, double decay, double brightness, double attack) {
    return render(static_cast<long>(seconds * BASE_RATE), BASE_RATE, [=](double t, long) {
        double sum = 0.0;
        for (int h = 1; h * C4_HZ * 2.0 < BASE_RATE; ++h) {
            // Higher harmonics die away sooner, as on a string.
            const double life = decay / (1.0 + 0.12 * h * h);
            sum += std::pow(brightness, h - 1) / h * std::sin(TAU * h * C4_HZ * t + 0.4 * h) * exp_decay(t, life);
        }
        return sum * ramp_up(t, attack);
    });
}

SampleData pluck() { return one_shot("pluck", plucked(0.9, 0.25, 0.8, 0.0015), BASE_RATE, 44); }

SampleData arp() { return one_shot("arp", plucked(0.35, 0.07, 0.93, 0.001), BASE_RATE, 40); }

}  // namespace

std::array<SampleData, SAMPLE_SLOTS> make_instruments() {
    std::array<SampleData, SAMPLE_SLOTS> bank;
    bank[KICK - 1] = kick();
    bank[SNARE - 1] = snare();
    bank[CLOSED_HAT - 1] = closed_hat();
    bank[OPEN_HAT - 1] = open_hat();
    bank[CLAP - 1] = clap();
    bank[CRASH - 1] = crash();
    bank[IMPACT - 1] = impact();
    bank[RISER - 1] = riser();
    bank[TOM - 1] = tom();
    bank[BASS - 1] = bass();
    bank[SUB_BASS - 1] = sub_bass();
    bank[PAD_MINOR - 1] = chord_pad("pad minor", {-12.0, -5.0, 0.0, 3.0, 7.0, 12.0}, 46);
    bank[PAD_MAJOR - 1] = chord_pad("pad major", {-12.0, -5.0, 0.0, 4.0, 7.0, 12.0}, 46);
    bank[PAD_SUS - 1] = chord_pad("pad open", {-12.0, -5.0, 0.0, 2.0, 7.0, 14.0}, 46);
    bank[STRINGS - 1] = strings();
    bank[LEAD - 1] = lead();
    bank[BELL - 1] = bell();
    bank[PLUCK - 1] = pluck();
    bank[ARP - 1] = arp();
    bank[CHOIR - 1] = choir();
    bank[SHIMMER - 1] = shimmer();
    bank[HARD_KICK - 1] = hard_kick();
    bank[TIGHT_SNARE - 1] = tight_snare();
    bank[TICK_HAT - 1] = tick_hat();
    bank[WIDE_CLAP - 1] = wide_clap();
    bank[GLASS_LEAD - 1] = glass_lead();
    return bank;
}
