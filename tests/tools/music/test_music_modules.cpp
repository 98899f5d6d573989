// Tests of the composed modules as the program's player and libxmp see them: layout, timing of
// the orders the show waits for, the restart, headroom on both cards, clean loops, dynamics.
#include <gtest/gtest.h>
#include <xmp.h>

#include "demo/data/cue_sheet.h"
#include "demo/music/module_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ModuleCase {
    const char* name;
    std::vector<double> order_frames;  // display frames (1/70 s) each order lasts, in order
    int hold_frames;                   // frames the last cue's order must keep playing
    int entrance_order;                // the order opening with rows of one display frame, or -1
};

constexpr int DISPLAY_HZ = 70;
constexpr int TEMPO = 125;  // beats per minute in both pieces: a tick of 0.02 s

// Display frames a row lasts at `speed` ticks a row.
constexpr double row_frames(int speed) { return speed * 2.5 / TEMPO * DISPLAY_HZ; }

// An entrance plays its first 32 rows at one tick each at 175 beats per minute: 1/70 s a row.
constexpr int ENTRANCE_ROWS = GREETINGS_ENTRANCE_ROWS;

// Frames of `count` orders of `rows` rows each at `speed`.
std::vector<double> orders_of(int count, int rows, int speed) {
    return std::vector<double>(static_cast<std::size_t>(count), rows * row_frames(speed));
}

std::vector<double> joined(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// zub, at speed 6 (a row of 0.12 s): two bars under the first picture, four and two under the
// second, orders of two bars from the flash on, and a coda of 15 rows at speed 5 that lasts the
// pause before the module change. ix, at speed 6: two-bar orders in the tunnel and under the dot
// logo but its last (a whole pattern for the slide), whole patterns elsewhere, the lens's two at
// speed 7; the greetings' order opens with the entrance, then the anthem and the ending run at
// speed 4, the ending as long as the closing fade and the final hold and a little more.
const ModuleCase MODULES[] = {
    {FIRST_MODULE, joined({orders_of(2, 32, 6), orders_of(1, 64, 6), orders_of(9, 32, 6), orders_of(1, 15, 5)}),
     PAUSE_BEFORE_MODULE_CHANGE, -1},
    {SECOND_MODULE,
     joined({orders_of(4, 32, 6),
             orders_of(1, 64, 6),
             orders_of(2, 64, 7),
             orders_of(4, 32, 6),
             orders_of(4, 64, 6),
             {ENTRANCE_ROWS + (64 - ENTRANCE_ROWS) * row_frames(4)},
             orders_of(4, 64, 4),
             orders_of(1, 50, 4)}),
     CLOSING_FADE_FRAMES + FINAL_HOLD_FRAMES, CUE_ROTOZOOM_END.order},
};

// The orders the show waits for in this module, from the cue sheet.
std::vector<int> cue_orders(const ModuleCase& m) {
    std::vector<int> orders;
    for (const Cue& cue : CUE_SHEET)
        if (cue.module == m.name) orders.push_back(cue.order);
    return orders;
}

void PrintTo(const ModuleCase& m, std::ostream* out) { *out << m.name; }

int order_count(const ModuleCase& m) { return static_cast<int>(m.order_frames.size()); }

// The display frame in which `order` starts.
double start_frame(const ModuleCase& m, int order) {
    double frames = 0.0;
    for (int before = 0; before < order; ++before) frames += m.order_frames.at(static_cast<std::size_t>(before));
    return frames;
}

std::string path_of(const char* name) { return std::string(MODULE_DIR) + "/" + name; }

// A module loaded into libxmp directly, for what the player does not show: the header and the
// sample data as a MOD player reads them.
class LoadedModule {
public:
    explicit LoadedModule(const char* name) : ctx_(xmp_create_context()) {
        loaded_ = xmp_load_module(ctx_, path_of(name).c_str()) == 0;
        if (loaded_) xmp_get_module_info(ctx_, &info_);
    }
    ~LoadedModule() {
        if (loaded_) xmp_release_module(ctx_);
        xmp_free_context(ctx_);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool loaded() const { return loaded_; }
    const xmp_module& module() const { return *info_.mod; }

private:
    xmp_context ctx_;
    xmp_module_info info_{};
    bool loaded_ = false;
};

// The program's own player rendering a module on one card, one display frame at a time, as the
// headless machine asks for it.
class Listener {
public:
    Listener(const char* name, std::uint16_t card, bool loop) {
        card_sound(card, sound_);
        renderer_ = std::make_unique<ModuleRenderer>(sound_);
        loaded_ = renderer_->load(path_of(name).c_str()) && renderer_->start(loop);
        per_frame_ = static_cast<std::size_t>(sound_.format.rate / DISPLAY_HZ);
        bytes_.resize(per_frame_ * static_cast<std::size_t>(sound_.format.channels * sound_.format.bits / 8));
    }

    bool loaded() const { return loaded_; }

    // One display frame of sound; the position is that of its last sample. The samples, if
    // wanted, come scaled to 16 bits.
    MusicPosition frame(std::vector<int>* samples = nullptr) {
        renderer_->render(bytes_.data(), per_frame_);
        if (samples) {
            if (sound_.format.bits == 8) {
                for (std::uint8_t b : bytes_) samples->push_back((static_cast<int>(b) - 128) * 256);
            } else {
                for (std::size_t i = 0; i + 1 < bytes_.size(); i += 2) {
                    std::int16_t v;
                    std::memcpy(&v, &bytes_[i], 2);
                    samples->push_back(v);
                }
            }
        }
        return renderer_->position_at(renderer_->frames_rendered() - 1);
    }

private:
    CardSound sound_{};
    std::unique_ptr<ModuleRenderer> renderer_;
    bool loaded_ = false;
    std::size_t per_frame_ = 0;
    std::vector<std::uint8_t> bytes_;
};

constexpr std::uint16_t CARDS[] = {CARD_SOUND_BLASTER, CARD_GRAVIS_ULTRASOUND};

class ModuleTest : public testing::TestWithParam<ModuleCase> {};

// A player that tells trackers apart by the header reads both files as ProTracker modules, whose
// tempo commands count (ProTracker's 127 in the restart byte), and plays them from order 0 again.
TEST_P(ModuleTest, LoadsAsFourChannelProTrackerModuleWithItsOrders) {
    const ModuleCase& m = GetParam();
    LoadedModule loaded(m.name);
    ASSERT_TRUE(loaded.loaded()) << path_of(m.name);
    const xmp_module& mod = loaded.module();
    EXPECT_EQ(std::string(mod.type), "Protracker M.K.");
    EXPECT_EQ(mod.chn, 4);
    EXPECT_EQ(mod.ins, 31);
    EXPECT_EQ(mod.smp, 31);
    EXPECT_EQ(mod.len, order_count(m));
    EXPECT_EQ(mod.rst, 0);
    // At least eight patterns that differ in some cell.
    std::vector<std::vector<int>> patterns;
    for (int p = 0; p < mod.pat; ++p) {
        std::vector<int> cells;
        for (int c = 0; c < mod.chn; ++c) {
            const xmp_track& track = *mod.xxt[mod.xxp[p]->index[c]];
            for (int r = 0; r < track.rows; ++r) {
                const xmp_event& e = track.event[r];
                cells.insert(cells.end(), {e.note, e.ins, e.vol, e.fxt, e.fxp});
            }
        }
        if (std::find(patterns.begin(), patterns.end(), cells) == patterns.end()) patterns.push_back(cells);
    }
    EXPECT_GE(patterns.size(), 8u);
}

TEST_P(ModuleTest, ReachesEveryCueOnTimeAndHoldsTheLast) {
    const ModuleCase& m = GetParam();
    const std::vector<int> cues = cue_orders(m);
    ASSERT_FALSE(cues.empty());
    for (std::uint16_t card : CARDS) {
        Listener listener(m.name, card, true);
        ASSERT_TRUE(listener.loaded()) << path_of(m.name);
        std::map<int, long> first_frame;
        const int last = cues.back();
        long held = 0;
        for (long frame = 1; frame < 20000 && held < m.hold_frames; ++frame) {
            const MusicPosition at = listener.frame();
            first_frame.emplace(at.order, frame);
            if (first_frame.count(last)) {
                ASSERT_GE(at.order, last) << "left order " << last << " after " << held << " frames";
                ++held;
            }
        }
        ASSERT_EQ(held, m.hold_frames) << "card " << card;
        // An order shows in the frame that holds its first tick.
        for (int order : cues) {
            ASSERT_TRUE(first_frame.count(order)) << "order " << order;
            EXPECT_NEAR(first_frame[order], start_frame(m, order), 1.0) << "order " << order << ", card " << card;
        }
    }
}

// The song's last order is written to end where the show leaves the module (the module change
// after zub's last cue, the program's end after ix's): at most a few frames later, never before.
// Then the song starts again at order 0, so a player's length of the song is the show's.
TEST_P(ModuleTest, EndsWhereTheShowLeavesItThenStartsAgain) {
    const ModuleCase& m = GetParam();
    const double last_start = start_frame(m, order_count(m) - 1);
    for (std::uint16_t card : CARDS) {
        Listener listener(m.name, card, true);
        ASSERT_TRUE(listener.loaded());
        int last_order = 0;
        long frame = 1;
        for (; frame < 40000; ++frame) {
            const MusicPosition at = listener.frame();
            if (at.order < last_order) {
                EXPECT_EQ(last_order, order_count(m) - 1) << "the song ends on its last order";
                EXPECT_EQ(at.order, 0);
                break;
            }
            last_order = at.order;
        }
        EXPECT_GE(frame - last_start, m.hold_frames) << "card " << card;
        EXPECT_LE(frame - last_start, m.hold_frames + 8) << "card " << card;
    }
}

// Each file carries the samples its orders strike and no others.
TEST_P(ModuleTest, CarriesOnlyTheSamplesItPlays) {
    LoadedModule loaded(GetParam().name);
    ASSERT_TRUE(loaded.loaded());
    const xmp_module& mod = loaded.module();
    std::vector<bool> struck(static_cast<std::size_t>(mod.ins), false);
    for (int order = 0; order < mod.len; ++order)
        for (int c = 0; c < mod.chn; ++c) {
            const xmp_track& track = *mod.xxt[mod.xxp[mod.xxo[order]]->index[c]];
            for (int r = 0; r < track.rows; ++r)
                if (track.event[r].ins) struck.at(track.event[r].ins - 1u) = true;
        }
    for (int i = 0; i < mod.smp; ++i)
        EXPECT_EQ(mod.xxs[i].len > 0, struck.at(static_cast<std::size_t>(i))) << "sample " << i + 1;
}

// The whole song at full master volume on both cards: never at the limits of the format.
TEST_P(ModuleTest, NeverClipsOnEitherCard) {
    const ModuleCase& m = GetParam();
    for (std::uint16_t card : CARDS) {
        Listener listener(m.name, card, false);
        ASSERT_TRUE(listener.loaded());
        std::vector<int> sound;
        int top = 0;
        for (long frame = 0; frame < 20000; ++frame) {
            const MusicPosition at = listener.frame(&sound);
            top = std::max<int>(top, at.order);
            if (top == order_count(m) - 1 && at.order == 0 && at.row == 0) break;  // the song has ended
        }
        EXPECT_EQ(top, order_count(m) - 1);
        int peak = 0;
        for (int v : sound) peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak, 32767 - 256) << "card " << card;
        EXPECT_GT(peak, 32767 / 4) << "card " << card << ": far too quiet";
    }
}

// A looping sample must join its loop end to its loop start with a step no larger than the
// steps inside the loop; a one-shot sample must end at silence.
TEST_P(ModuleTest, SamplesLoopAndEndWithoutClicks) {
    const ModuleCase& m = GetParam();
    LoadedModule loaded(m.name);
    ASSERT_TRUE(loaded.loaded());
    const xmp_module& mod = loaded.module();
    int used = 0;
    for (int i = 0; i < mod.smp; ++i) {
        const xmp_sample& s = mod.xxs[i];
        if (s.len <= 2) continue;
        ++used;
        const auto* data = reinterpret_cast<const std::int8_t*>(s.data);
        if (s.flg & XMP_SAMPLE_LOOP) {
            int largest = 0;
            for (int k = s.lps + 1; k < s.lpe; ++k) largest = std::max(largest, std::abs(data[k] - data[k - 1]));
            EXPECT_LE(std::abs(data[s.lps] - data[s.lpe - 1]), largest) << s.name;
            EXPECT_EQ(s.lpe, s.len) << s.name << ": the loop runs to the end of the sample";
        } else {
            EXPECT_LE(std::abs(static_cast<int>(data[s.len - 1])), 1) << s.name;
        }
    }
    EXPECT_GE(used, 16);
}

// The greetings fade their title in by a step for every row change in their first 32 frames
// and then draw a line whenever the row crosses a multiple of 8, until their last cue.
TEST(IxEntrance, ChangesRowEveryFrameThenGivesTheGreetingsAllTheirLines) {
    const ModuleCase& ix = MODULES[1];
    for (std::uint16_t card : CARDS) {
        Listener listener(ix.name, card, true);
        ASSERT_TRUE(listener.loaded());
        MusicPosition at{};
        while (at.order < ix.entrance_order) at = listener.frame();
        // Whether the scene reads its first position in this frame or the next, each of its
        // first 32 frames shows a new row.
        std::vector<int> rows{at.row};
        for (int frame = 1; frame <= ENTRANCE_ROWS; ++frame) rows.push_back(listener.frame().row);
        for (int frame = 1; frame <= ENTRANCE_ROWS; ++frame)
            EXPECT_EQ(rows[static_cast<std::size_t>(frame)], rows[static_cast<std::size_t>(frame - 1)] + 1)
                << "frame " << frame << " of the entrance, card " << card;
        // From row 32 on the anthem's pace, eight rows at speed 4 to row 40, and a greetings
        // line at every eighth of a pattern until the greetings' last cue; the first comes at once.
        int steps = 1;
        int eighth = ENTRANCE_ROWS / 8;
        long frames = 0;
        long to_row_40 = 0;
        for (;;) {
            const MusicPosition next = listener.frame();
            ++frames;
            if (next.order >= CUE_GREETINGS_END.order) break;
            if (next.row / 8 == eighth) continue;
            eighth = next.row / 8;
            ++steps;
            if (to_row_40 == 0) to_row_40 = frames;
        }
        EXPECT_NEAR(to_row_40, 8 * row_frames(4), 1.0) << "card " << card;
        EXPECT_GE(steps, GREETINGS_LINE_STEPS) << "card " << card;
    }
}

// Plays a song once on the Gravis UltraSound, a display frame at a time, until it comes back to
// its start; each frame's position and its samples (left and right in turn) go to `each_frame`.
void play_once_on_gravis(const char* name,
                         const std::function<void(MusicPosition, const std::vector<int>&)>& each_frame) {
    Listener listener(name, CARD_GRAVIS_ULTRASOUND, false);
    std::vector<int> sound;
    int top = 0;
    for (long frame = 0; frame < 20000; ++frame) {
        sound.clear();
        const MusicPosition at = listener.frame(&sound);
        top = std::max<int>(top, at.order);
        if (top > 0 && at.order == 0 && at.row == 0) break;
        each_frame(at, sound);
    }
}

// A second-order filter of the audio cookbook kind, for measuring the energy in a band.
class Biquad {
public:
    static Biquad low_pass(double cutoff, double q, double rate) { return Biquad(cutoff, q, rate, true); }
    static Biquad high_pass(double cutoff, double q, double rate) { return Biquad(cutoff, q, rate, false); }
    double step(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    Biquad(double cutoff, double q, double rate, bool low) {
        const double w = 2.0 * std::numbers::pi * cutoff / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double c = std::cos(w);
        b1_ = (low ? 1.0 - c : -(1.0 + c)) / a0;
        b0_ = b2_ = (low ? 1.0 - c : 1.0 + c) / 2.0 / a0;
        a1_ = -2.0 * c / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// The energy of a signal in a band, through a fourth-order Butterworth filter at each edge (flat
// inside the band; a bound of 0 leaves that side open).
double band_energy(const std::vector<double>& signal, double low, double high, double rate) {
    constexpr double BUTTERWORTH_Q[] = {0.5412, 1.3066};
    std::vector<Biquad> chain;
    for (double q : BUTTERWORTH_Q) {
        if (low > 0.0) chain.push_back(Biquad::high_pass(low, q, rate));
        if (high > 0.0) chain.push_back(Biquad::low_pass(high, q, rate));
    }
    double energy = 0.0;
    for (double v : signal) {
        for (Biquad& filter : chain) v = filter.step(v);
        energy += v * v;
    }
    return energy;
}

double decibels(double energy_ratio) { return 10.0 * std::log10(energy_ratio); }

// The whole song as the Gravis UltraSound plays it: the two sides apart.
struct StereoRecording {
    std::vector<double> left, right;
};

StereoRecording record_on_gravis(const ModuleCase& m) {
    StereoRecording recording;
    play_once_on_gravis(m.name, [&](MusicPosition, const std::vector<int>& sound) {
        for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
            recording.left.push_back(sound[i]);
            recording.right.push_back(sound[i + 1]);
        }
    });
    return recording;
}

// Each side carries a share of the low end and of the highs: neither is more than 6 dB louder.
TEST_P(ModuleTest, BothSidesShareTheBassAndTheHighs) {
    const ModuleCase& m = GetParam();
    const StereoRecording recording = record_on_gravis(m);
    ASSERT_FALSE(recording.left.empty());
    const struct {
        const char* name;
        double low, high;
    } BANDS[] = {{"below 150 Hz", 0.0, 150.0}, {"2 to 8 kHz", 2000.0, 8000.0}};
    for (const auto& band : BANDS) {
        const double left = band_energy(recording.left, band.low, band.high, 44100.0);
        const double right = band_energy(recording.right, band.low, band.high, 44100.0);
        EXPECT_LT(std::abs(decibels(left / right)), 6.0) << band.name << ": left " << left << ", right " << right;
    }
}

// The range where a lead and a snare carry is not starved: at least 4% of the energy of both
// sides lies between 1 and 3 kHz.
TEST_P(ModuleTest, GivesTheUpperMiddleItsShare) {
    const StereoRecording recording = record_on_gravis(GetParam());
    ASSERT_FALSE(recording.left.empty());
    double band = 0.0, total = 0.0;
    for (const auto* side : {&recording.left, &recording.right}) {
        band += band_energy(*side, 1000.0, 3000.0, 44100.0);
        total += band_energy(*side, 0.0, 0.0, 44100.0);
    }
    EXPECT_GT(band / total, 0.04);
}

// How often each sample is struck in one channel over the whole song.
std::map<int, int> strikes_in_channel(const xmp_module& mod, int channel) {
    std::map<int, int> strikes;
    for (int order = 0; order < mod.len; ++order) {
        const xmp_track& track = *mod.xxt[mod.xxp[mod.xxo[order]]->index[channel]];
        for (int r = 0; r < track.rows; ++r)
            if (track.event[r].ins) ++strikes[track.event[r].ins];
    }
    return strikes;
}

int most_struck(const std::map<int, int>& strikes) {
    return std::max_element(strikes.begin(), strikes.end(), [](auto a, auto b) { return a.second < b.second; })->first;
}

// The second piece is not the first continued: its melody and its drums are mostly other samples,
// and the lead it plays most is one the first piece never plays.
TEST(IxSound, HasItsOwnLeadAndKit) {
    LoadedModule zub("zub"), ix("ix");
    ASSERT_TRUE(zub.loaded() && ix.loaded());
    constexpr int DRUM_CHANNEL = 0, MELODY_CHANNEL = 2;
    for (int channel : {DRUM_CHANNEL, MELODY_CHANNEL})
        EXPECT_NE(most_struck(strikes_in_channel(zub.module(), channel)),
                  most_struck(strikes_in_channel(ix.module(), channel)))
            << "channel " << channel;
    const int ix_lead = most_struck(strikes_in_channel(ix.module(), MELODY_CHANNEL));
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(strikes_in_channel(zub.module(), channel).count(ix_lead), 0u) << "channel " << channel;
}

// The effect and parameter of every cell of a module file's patterns, as a ProTracker player
// reads them (libxmp keeps some effects in its own form).
std::vector<std::pair<int, int>> effects_in_file(const char* name) {
    std::ifstream file(path_of(name), std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    constexpr std::size_t ORDER_TABLE = 952, PATTERNS = 1084, PATTERN_BYTES = 64 * 4 * 4;
    if (bytes.size() < PATTERNS) return {};
    const int patterns = *std::max_element(bytes.begin() + ORDER_TABLE, bytes.begin() + ORDER_TABLE + 128) + 1;
    std::vector<std::pair<int, int>> effects;
    for (std::size_t at = PATTERNS; at + 4 <= PATTERNS + patterns * PATTERN_BYTES && at + 4 <= bytes.size(); at += 4)
        effects.emplace_back(bytes[at + 2] & 0x0F, bytes[at + 3]);
    return effects;
}

// The second piece is phrased with the tracker's own means, not only notes and volumes.
TEST(IxSound, PhrasesWithArpeggioSlidesPortamentoDelaysAndOffsets) {
    std::map<std::string, int> uses;
    for (auto [type, param] : effects_in_file("ix")) {
        if (type == 0x0 && param != 0) ++uses["arpeggio 0xy"];
        if (type == 0x1) ++uses["slide up 1xx"];
        if (type == 0x2) ++uses["slide down 2xx"];
        if (type == 0x3) ++uses["portamento 3xx"];
        if (type == 0x9) ++uses["sample offset 9xx"];
        if (type == 0xE && param >> 4 == 0xD) ++uses["note delay EDx"];
    }
    for (const char* effect :
         {"arpeggio 0xy", "slide up 1xx", "slide down 2xx", "portamento 3xx", "sample offset 9xx", "note delay EDx"})
        EXPECT_GT(uses[effect], 0) << effect;
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleTest, testing::ValuesIn(MODULES),
                         [](const testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

// Loudness of each order (RMS over its frames), for the builds and releases at the scene changes.
std::vector<double> loudness_per_order(const char* name) {
    std::vector<double> sum(32, 0.0), count(32, 0.0);
    play_once_on_gravis(name, [&](MusicPosition at, const std::vector<int>& sound) {
        for (int v : sound) sum[at.order] += double(v) * v;
        count[at.order] += static_cast<double>(sound.size());
    });
    std::vector<double> rms;
    for (std::size_t i = 0; i < sum.size() && count[i] > 0; ++i) rms.push_back(std::sqrt(sum[i] / count[i]));
    return rms;
}

TEST(MusicDynamics, SectionsBuildAndReleaseWhereTheScenesChange) {
    struct Step {
        const char* name;
        int quieter;
        int louder;
        const char* why;
    };
    const Step STEPS[] = {
        {"zub", 0, 2, "bass and hats join at the second picture"},
        {"zub", 2, 4, "the groove starts at the flash"},
        {"zub", 8, 10, "the second credit is lighter than the third"},
        {"zub", 12, 11, "the coda releases"},
        {"ix", 0, 2, "the tunnel builds"},
        {"ix", 4, 3, "the dissolve drops out of the tunnel"},
        {"ix", 5, 2, "the lens is calmer than the theme in the tunnel"},
        {"ix", 7, 9, "the logo's writing is lighter than its turning"},
        {"ix", 14, 13, "the rotozoom's fade empties the music"},
        {"ix", 14, 15, "the greetings come in full"},
        {"ix", 20, 19, "the ending releases"},
    };
    std::map<std::string, std::vector<double>> rms;
    for (const char* name : {"zub", "ix"}) rms[name] = loudness_per_order(name);
    for (const Step& step : STEPS) {
        const auto& levels = rms[step.name];
        ASSERT_LT(static_cast<std::size_t>(std::max(step.quieter, step.louder)), levels.size());
        EXPECT_LT(levels[static_cast<std::size_t>(step.quieter)], levels[static_cast<std::size_t>(step.louder)])
            << step.name << ": " << step.why;
    }
}

}  // namespace
