// Tests of the composed modules as a MOD player sees them: layout, timing of the orders the show
// waits for, the restart, headroom on both card settings, clean sample loops and the dynamics.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct ModuleCase {
    const char* name;
    int orders;
    int restart;
    std::vector<int> waited;  // orders the show waits for, the last one included
    int hold_frames;          // frames the last waited order must keep playing
};

// zub: the credits end at order 12, then a 105-frame pause before the module change.
// ix: the greetings end at order 20, then the closing fade (63 frames) and hold (210 frames).
const ModuleCase MODULES[] = {
    {"zub", 13, 0, {2, 4, 6, 8, 10, 12}, 105},
    {"ix", 21, 15, {4, 7, 9, 11, 12, 14, 15, 20}, 63 + 210},
};

constexpr int DISPLAY_HZ = 70;
// At speed 6 and 125 beats per minute a row lasts 0.12 s, a 64-row pattern 7.68 s.
constexpr double FRAMES_PER_ORDER = 64 * 0.12 * DISPLAY_HZ;

std::string path_of(const char* name) { return std::string(MODULE_DIR) + "/" + name; }

struct CardFormat {
    const char* card;
    int rate;
    int flags;
    int interpolation;
};

const CardFormat SOUND_BLASTER{"Sound Blaster", 22050, XMP_FORMAT_8BIT | XMP_FORMAT_MONO, XMP_INTERP_NEAREST};
const CardFormat GRAVIS{"Gravis UltraSound", 44100, 0, XMP_INTERP_SPLINE};

// A module loaded into a libxmp player in one card format.
class Player {
public:
    Player(const char* name, const CardFormat& card) : card_(card), ctx_(xmp_create_context()) {
        loaded_ = xmp_load_module(ctx_, path_of(name).c_str()) == 0;
        if (!loaded_) return;
        xmp_start_player(ctx_, card.rate, card.flags);
        xmp_set_player(ctx_, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
        xmp_set_player(ctx_, XMP_PLAYER_INTERP, card.interpolation);
        xmp_get_module_info(ctx_, &info_);
    }
    ~Player() {
        if (loaded_) {
            xmp_end_player(ctx_);
            xmp_release_module(ctx_);
        }
        xmp_free_context(ctx_);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool loaded() const { return loaded_; }
    const xmp_module& module() const { return *info_.mod; }

    // Renders one display frame of sound in lock-step, as the headless machine does, and
    // returns the position reached.
    xmp_frame_info frame(std::vector<std::int16_t>* out16 = nullptr, std::vector<std::int8_t>* out8 = nullptr) {
        const int per_frame = card_.rate / DISPLAY_HZ;
        if (card_.flags & XMP_FORMAT_8BIT) {
            buffer8_.resize(static_cast<std::size_t>(per_frame));
            xmp_play_buffer(ctx_, buffer8_.data(), per_frame, 0);
            if (out8) out8->insert(out8->end(), buffer8_.begin(), buffer8_.end());
        } else {
            buffer16_.resize(static_cast<std::size_t>(per_frame) * 2);
            xmp_play_buffer(ctx_, buffer16_.data(), per_frame * 4, 0);
            if (out16) out16->insert(out16->end(), buffer16_.begin(), buffer16_.end());
        }
        xmp_frame_info info;
        xmp_get_frame_info(ctx_, &info);
        return info;
    }

private:
    CardFormat card_;
    xmp_context ctx_;
    xmp_module_info info_{};
    bool loaded_ = false;
    std::vector<std::int8_t> buffer8_;
    std::vector<std::int16_t> buffer16_;
};

class ModuleTest : public testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleTest, LoadsAsFourChannelModuleWithItsOrdersAndRestart) {
    const ModuleCase& m = GetParam();
    Player player(m.name, GRAVIS);
    ASSERT_TRUE(player.loaded()) << path_of(m.name);
    const xmp_module& mod = player.module();
    EXPECT_EQ(mod.chn, 4);
    EXPECT_EQ(mod.ins, 31);
    EXPECT_EQ(mod.smp, 31);
    EXPECT_EQ(mod.len, m.orders);
    EXPECT_EQ(mod.rst, m.restart);
    EXPECT_GE(mod.pat, 8);
}

TEST_P(ModuleTest, ReachesTheWaitedOrdersOnTimeAndHoldsTheLast) {
    const ModuleCase& m = GetParam();
    Player player(m.name, GRAVIS);
    ASSERT_TRUE(player.loaded());
    std::map<int, long> first_frame;
    const int last = m.waited.back();
    long held = 0;
    for (long frame = 1; frame < 20000 && held < m.hold_frames; ++frame) {
        const xmp_frame_info info = player.frame();
        ASSERT_EQ(info.loop_count, 0) << "looped before holding order " << last << " long enough";
        first_frame.emplace(info.pos, frame);
        if (first_frame.count(last)) {
            ASSERT_GE(info.pos, last) << "left order " << last << " after " << held << " frames";
            ++held;
        }
    }
    ASSERT_EQ(held, m.hold_frames);
    // Every pattern is a full 64 rows up to the last waited order, so order n starts after
    // n patterns of 537.6 frames; the position shows in the frame that renders its first tick.
    for (int order : m.waited) {
        ASSERT_TRUE(first_frame.count(order)) << "order " << order;
        EXPECT_NEAR(first_frame[order], order * FRAMES_PER_ORDER, 1.0) << "order " << order;
    }
}

TEST_P(ModuleTest, LoopsToItsRestartPosition) {
    const ModuleCase& m = GetParam();
    Player player(m.name, SOUND_BLASTER);
    ASSERT_TRUE(player.loaded());
    int last_pos = 0;
    for (long frame = 0; frame < 40000; ++frame) {
        const xmp_frame_info info = player.frame();
        if (info.loop_count > 0) {
            EXPECT_EQ(last_pos, m.orders - 1) << "the song ends on its last order";
            EXPECT_EQ(info.pos, m.restart);
            return;
        }
        last_pos = info.pos;
    }
    FAIL() << "never looped";
}

// Both card settings at full volume through the whole song: never at the limits of the format.
TEST_P(ModuleTest, NeverClipsOnEitherCard) {
    const ModuleCase& m = GetParam();
    for (const CardFormat& card : {SOUND_BLASTER, GRAVIS}) {
        Player player(m.name, card);
        ASSERT_TRUE(player.loaded());
        std::vector<std::int16_t> wide;
        std::vector<std::int8_t> narrow;
        while (player.frame(&wide, &narrow).loop_count == 0) {}
        int peak = 0;
        for (std::int16_t v : wide) peak = std::max(peak, std::abs(static_cast<int>(v)));
        for (std::int8_t v : narrow) peak = std::max(peak, std::abs(static_cast<int>(v)) * 256);
        EXPECT_LT(peak, 32767 - 256) << card.card;
        EXPECT_GT(peak, 32767 / 4) << card.card << ": far too quiet";
    }
}

// A looping sample must join its loop end to its loop start with a step no larger than the
// steps inside the loop; a one-shot sample must end at silence.
TEST_P(ModuleTest, SamplesLoopAndEndWithoutClicks) {
    const ModuleCase& m = GetParam();
    Player player(m.name, GRAVIS);
    ASSERT_TRUE(player.loaded());
    const xmp_module& mod = player.module();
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

INSTANTIATE_TEST_SUITE_P(Modules, ModuleTest, testing::ValuesIn(MODULES),
                         [](const testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

// Loudness of each order (RMS over its frames), for the builds and releases at the scene changes.
std::vector<double> loudness_per_order(const char* name) {
    Player player(name, GRAVIS);
    std::vector<double> sum(32, 0.0), count(32, 0.0);
    std::vector<std::int16_t> sound;
    for (;;) {
        sound.clear();
        const xmp_frame_info info = player.frame(&sound);
        if (info.loop_count > 0) break;
        for (std::int16_t v : sound) sum[static_cast<std::size_t>(info.pos)] += double(v) * v;
        count[static_cast<std::size_t>(info.pos)] += static_cast<double>(sound.size());
    }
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
