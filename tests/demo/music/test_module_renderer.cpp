// The module renderer: the sound each card gives, the master volume on a sounding note, and the
// song's end with and without looping, on modules made by the module writer.
#include "demo/music/module_renderer.h"

#include "module_files.h"
#include "reference_ticks.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

CardSound sound_of(std::uint16_t card) {
    CardSound sound{};
    EXPECT_TRUE(card_sound(card, sound));
    return sound;
}

// The next `frames` frames as signed sample values (8-bit unsigned output centred on 0).
std::vector<int> render_values(ModuleRenderer& renderer, const CardSound& sound, std::size_t frames) {
    const std::size_t values = frames * static_cast<std::size_t>(sound.format.channels);
    std::vector<std::uint8_t> bytes(values * static_cast<std::size_t>(sound.format.bits / 8));
    renderer.render(bytes.data(), frames);
    std::vector<int> result(values);
    for (std::size_t i = 0; i < values; ++i) {
        if (sound.format.bits == 8) {
            result[i] = bytes[i] - 0x80;
        } else {
            std::int16_t word;
            std::memcpy(&word, &bytes[2 * i], 2);
            result[i] = word;
        }
    }
    return result;
}

std::string text(MusicPosition position) { return std::to_string(position.order) + ":" + std::to_string(position.row); }

int peak(const std::vector<int>& values) {
    int result = 0;
    for (const int v : values) result = std::max(result, std::abs(v));
    return result;
}

TEST(CardSound, EachCardHasItsFormat) {
    struct Case {
        std::uint16_t card;
        bool known;
        int rate, channels, bits, interpolation;
    };
    const Case cases[] = {
        {0, false, 0, 0, 0, 0},
        {CARD_SOUND_BLASTER, true, 22050, 1, 8, XMP_INTERP_NEAREST},
        {CARD_SOUND_BLASTER_PRO, true, 22050, 1, 8, XMP_INTERP_NEAREST},
        {CARD_GRAVIS_ULTRASOUND, true, 44100, 2, 16, XMP_INTERP_SPLINE},
        {4, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CardSound sound{};
        ASSERT_EQ(card_sound(c.card, sound), c.known) << "card " << c.card;
        if (!c.known) continue;
        EXPECT_EQ(sound.format.rate, c.rate) << "card " << c.card;
        EXPECT_EQ(sound.format.channels, c.channels) << "card " << c.card;
        EXPECT_EQ(sound.format.bits, c.bits) << "card " << c.card;
        EXPECT_EQ(sound.interpolation, c.interpolation) << "card " << c.card;
    }
}

// A square wave mixed without interpolation keeps its two levels; with interpolation the
// edges are smoothed into many values.
TEST(ModuleRenderer, SoundBlasterIsUninterpolatedAndUltraSoundIsSmooth) {
    const ScratchFolder folder;
    const std::string file = folder.write_module("steady", {});
    struct Case {
        std::uint16_t card;
        bool two_levels;
    };
    for (const Case c : {Case{CARD_SOUND_BLASTER, true}, Case{CARD_GRAVIS_ULTRASOUND, false}}) {
        const CardSound sound = sound_of(c.card);
        ModuleRenderer renderer(sound);
        ASSERT_TRUE(renderer.load(file.c_str()));
        ASSERT_TRUE(renderer.start(true));
        render_values(renderer, sound, static_cast<std::size_t>(sound.format.rate / 10));  // past the note's start
        const std::vector<int> values = render_values(renderer, sound, static_cast<std::size_t>(sound.format.rate / 2));
        const std::set<int> levels(values.begin(), values.end());
        EXPECT_GT(peak(values), 0) << "card " << c.card;
        if (c.two_levels)
            EXPECT_EQ(levels.size(), 2u) << "card " << c.card;
        else
            EXPECT_GT(levels.size(), 8u) << "card " << c.card;
    }
}

// The module is parsed from the file's bytes in memory; a packed one, which the loader unpacks
// only from a file, is loaded from its file. Both play.
TEST(ModuleRenderer, LoadsAPlainModuleAndAPackedOne) {
    const ScratchFolder folder;
    const std::vector<std::uint8_t> plain = modfile::write_mod(modfile::fixture_module({}));
    const std::string packed = folder.path("packed.gz");
    gzFile out = gzopen(packed.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, plain.data(), static_cast<unsigned>(plain.size())), static_cast<int>(plain.size()));
    ASSERT_EQ(gzclose(out), Z_OK);
    const CardSound sound = sound_of(CARD_GRAVIS_ULTRASOUND);
    for (const std::string& file : {folder.write("plain", plain), packed}) {
        ModuleRenderer renderer(sound);
        ASSERT_TRUE(renderer.load(file.c_str())) << file;
        ASSERT_TRUE(renderer.start(true)) << file;
        render_values(renderer, sound, static_cast<std::size_t>(sound.format.rate / 10));
        EXPECT_GT(peak(render_values(renderer, sound, static_cast<std::size_t>(sound.format.rate / 10))), 0) << file;
    }
}

TEST(ModuleRenderer, SilenceWhileNothingPlays) {
    for (const std::uint16_t card : {CARD_SOUND_BLASTER, CARD_GRAVIS_ULTRASOUND}) {
        const CardSound sound = sound_of(card);
        ModuleRenderer renderer(sound);
        EXPECT_FALSE(renderer.start(true)) << "nothing loaded";
        EXPECT_EQ(peak(render_values(renderer, sound, 1000)), 0) << "card " << card;
        EXPECT_EQ(renderer.frames_rendered(), 1000u);
        EXPECT_EQ(renderer.position_at(999).order, 0);
    }
}

// The steady note sounding on the wave-table card, past its start, and its level at full volume
// over a tenth of a second.
class SteadyNoteVolume : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(renderer.load(file.c_str()));
        ASSERT_TRUE(renderer.start(true));
        render_values(renderer, sound, tenth);
        full = peak(render_values(renderer, sound, tenth));
        ASSERT_GT(full, 1000);
    }

    const ScratchFolder folder;
    const std::string file = folder.write_module("steady", {});
    const CardSound sound = sound_of(CARD_GRAVIS_ULTRASOUND);
    const std::size_t tenth = static_cast<std::size_t>(sound.format.rate / 10);
    ModuleRenderer renderer{sound};
    int full = 0;
};

// The note starts at full volume; the master volume set while it sounds scales what follows.
TEST_F(SteadyNoteVolume, MasterVolumeScalesTheSoundingNote) {
    struct Case {
        unsigned volume;
        double share;
    };
    for (const Case c : {Case{32, 0.5}, Case{16, 0.25}, Case{0, 0.0}, Case{64, 1.0}, Case{1000, 1.0}, Case{48, 0.75}}) {
        renderer.set_volume(c.volume);
        render_values(renderer, sound, tenth);  // the tick in progress keeps the old volume
        const int level = peak(render_values(renderer, sound, tenth));
        EXPECT_NEAR(level, full * c.share, full * 0.02 + 1) << "volume " << c.volume;
    }
}

// The volume holds across a new start, as the demo sets it before it starts the next module.
TEST_F(SteadyNoteVolume, HoldsAcrossStarts) {
    renderer.set_volume(0);
    ASSERT_TRUE(renderer.load(file.c_str()));
    ASSERT_TRUE(renderer.start(true));
    EXPECT_EQ(peak(render_values(renderer, sound, 2 * tenth)), 0);
    renderer.set_volume(64);
    render_values(renderer, sound, tenth);
    EXPECT_NEAR(peak(render_values(renderer, sound, tenth)), full, full * 0.02);
}

// The orders heard, in turn, over `ticks` ticks; silence shows as -1.
std::vector<int> orders_heard(ModuleRenderer& renderer, const CardSound& sound, int ticks) {
    std::vector<int> orders;
    for (int half = 0; half < 2 * ticks; ++half) {
        // Half a tick at 125 beats per minute: no tick is missed.
        const std::vector<int> values =
            render_values(renderer, sound, static_cast<std::size_t>(sound.format.rate / 100));
        const int order = peak(values) == 0 ? -1 : renderer.position_at(renderer.frames_rendered() - 1).order;
        if (orders.empty() || orders.back() != order) orders.push_back(order);
    }
    return orders;
}

// Three orders of two rows at one tick a row: a song is six ticks; 24 ticks play it four times.
TEST(ModuleRenderer, TheSongEndsOrGoesOnAtItsRestartPosition) {
    struct Case {
        std::uint8_t restart;
        bool loop;
        std::vector<int> orders;
    };
    const Case cases[] = {
        {0, true, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}},
        {1, true, {0, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1}},  // four ticks a round from order 1
        {2, true, {0, 1, 2}},                             // the last order over and over
        {modfile::RESTART_NONE, true, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}},
        {1, false, {0, 1, 2, -1}},
        {0, false, {0, 1, 2, -1}},
    };
    const ScratchFolder folder;
    const CardSound sound = sound_of(CARD_GRAVIS_ULTRASOUND);
    for (const Case& c : cases) {
        const std::string file =
            folder.write_module("song", {.orders = 3, .rows = 2, .speed = 1, .restart = c.restart});
        ModuleRenderer renderer(sound);
        ASSERT_TRUE(renderer.load(file.c_str()));
        ASSERT_TRUE(renderer.start(c.loop));
        EXPECT_EQ(orders_heard(renderer, sound, 24), c.orders) << "restart " << int{c.restart} << " loop " << c.loop;
    }
}

// A device renders ahead of what is heard: every frame still in its buffer (and well before)
// maps to the tick that rendered it, also across the song's restarts.
TEST(ModuleRenderer, LooksUpThePositionOfFramesRenderedBefore) {
    const ScratchFolder folder;
    const std::string file =
        folder.write_module("song", {.orders = 3, .rows = 4, .speed = 1, .tempo = 140, .restart = 1});
    for (const std::uint16_t card : {CARD_SOUND_BLASTER, CARD_GRAVIS_ULTRASOUND}) {
        const CardSound sound = sound_of(card);
        const std::uint64_t second = static_cast<std::uint64_t>(sound.format.rate);
        const ReferenceTicks reference(file, sound, true, 4 * second);
        ModuleRenderer renderer(sound);
        ASSERT_TRUE(renderer.load(file.c_str()));
        ASSERT_TRUE(renderer.start(true));
        while (renderer.frames_rendered() < 3 * second) {
            render_values(renderer, sound, 1024);
            const std::uint64_t newest = renderer.frames_rendered() - 1;
            for (std::uint64_t back = 0; back < second / 2 && back <= newest; back += 97)
                ASSERT_EQ(text(renderer.position_at(newest - back)), text(reference.at(newest - back)))
                    << "card " << card << " frame " << newest - back;
        }
    }
}

}  // namespace
