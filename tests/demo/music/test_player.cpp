// The module player on the headless machine: what it does before it is set up, the module loads
// that fail, and the position it reports against the sound rendered at each refresh.
#include "demo/music/player.h"

#include "demo/music/module_renderer.h"
#include "module_files.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "reference_ticks.h"
#include "tests/platform/writerless_fifo.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

class Player : public testing::Test {
protected:
    void SetUp() override {
        pc::MachineOptions options;
        options.backend = pc::BackendKind::headless;
        pc::start_machine(options);
        pc::open_display();
    }
    void TearDown() override {
        player_shutdown();
        pc::stop_machine();
    }

    static MusicPosition position_after_refresh() {
        pc::idle();
        return player_get_position();
    }

    ScratchFolder folder_;
};

std::string text(MusicPosition position) { return std::to_string(position.order) + ":" + std::to_string(position.row); }

TEST_F(Player, DoesNothingBeforeItIsSetUp) {
    const std::string file = folder_.write_module("song", {});
    EXPECT_FALSE(player_load_module(file.c_str()));
    player_start(true);
    player_set_volume(10);
    for (int refresh = 0; refresh < 30; ++refresh) EXPECT_EQ(text(position_after_refresh()), "0:0");
    player_shutdown();
    EXPECT_EQ(player_memory_top(), 0);
}

TEST_F(Player, SetsUpOnlyForTheKnownCards) {
    const std::string file = folder_.write_module("song", {});
    struct Case {
        std::uint16_t card;
        bool known;
    };
    for (const Case c :
         {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}, Case{0xFFFF, false}}) {
        EXPECT_EQ(player_init(c.card, 0x220, 7, 1), c.known) << "card " << c.card;
        EXPECT_EQ(player_load_module(file.c_str()), c.known) << "card " << c.card;
        player_shutdown();
    }
}

TEST_F(Player, LoadsOnlyAWholeModuleOfExactlyThatName) {
    const std::vector<std::uint8_t> module = modfile::write_mod(modfile::fixture_module({}));
    const std::size_t header = 1084;  // title, sample table, orders, signature
    std::vector<std::uint8_t> random(4000);
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    std::filesystem::create_directory(folder_.path("folder"));
    folder_.write("song.mod", module);

    struct Case {
        std::string name;
        bool loads;
    };
    const Case cases[] = {
        {folder_.write("whole", module), true},
        {folder_.path("missing"), false},
        {folder_.path("folder"), false},
        {folder_.write("empty", {}), false},
        {folder_.write("random", random), false},
        {folder_.write("cut_header", {module.begin(), module.begin() + header / 2}), false},
        {folder_.write("cut_patterns", {module.begin(), module.begin() + header + 1024}), false},
        {folder_.path("song"), false},  // no extension is added
        {"", false},
    };
    ASSERT_TRUE(player_init(CARD_GRAVIS_ULTRASOUND, 0x220, 7, 1));
    for (const Case& c : cases) EXPECT_EQ(player_load_module(c.name.c_str()), c.loads) << c.name;
    EXPECT_FALSE(player_load_module(nullptr));
    EXPECT_FALSE(player_load_module("/dev/zero"));  // a device is no module, however much it gives
    bool loaded = true;
    EXPECT_TRUE(returns_without_a_writer(folder_.path("fifo"),
                                         [&] { loaded = player_load_module(folder_.path("fifo").c_str()); }));
    EXPECT_FALSE(loaded);
}

// A failed load still stops what played: silence at (0, 0), and nothing to start again.
TEST_F(Player, ALoadStopsWhatPlays) {
    const std::string file = folder_.write_module("song", {.orders = 4, .rows = 4, .speed = 1});
    ASSERT_TRUE(player_init(CARD_SOUND_BLASTER, 0x220, 7, 1));
    ASSERT_TRUE(player_load_module(file.c_str()));
    player_start(true);
    for (int refresh = 0; refresh < 10; ++refresh) pc::idle();
    ASSERT_NE(text(player_get_position()), "0:0");
    EXPECT_FALSE(player_load_module(folder_.path("missing").c_str()));
    player_start(true);
    for (int refresh = 0; refresh < 100; ++refresh) ASSERT_EQ(text(position_after_refresh()), "0:0");
}

class PlayerPosition : public Player, public testing::WithParamInterface<std::tuple<std::uint16_t, bool, int>> {};

// Four orders of five rows at two ticks a row; the song restarts at order 2. At 97 beats per
// minute ticks seldom line up with refreshes, at 125 every fifth tick starts at one. Ten
// refreshes of silence come first; the song then plays about ten times at 97.
TEST_P(PlayerPosition, IsTheTickOfTheLastSampleHeard) {
    const auto [card, loop, tempo] = GetParam();
    const std::string file =
        folder_.write_module("song", {.orders = 4, .rows = 5, .speed = 2, .tempo = tempo, .restart = 2});
    CardSound sound{};
    ASSERT_TRUE(card_sound(card, sound));
    const std::uint64_t per_refresh = static_cast<std::uint64_t>(sound.format.rate / 70);
    constexpr int SILENT_REFRESHES = 10;
    constexpr int PLAYING_REFRESHES = 700;
    const ReferenceTicks reference(file, sound, loop, per_refresh * PLAYING_REFRESHES);

    ASSERT_TRUE(player_init(card, 0x220, 7, 1));
    EXPECT_EQ(text(player_get_position()), "0:0");
    ASSERT_TRUE(player_load_module(file.c_str()));
    for (int refresh = 0; refresh < SILENT_REFRESHES; ++refresh) ASSERT_EQ(text(position_after_refresh()), "0:0");
    player_start(loop);
    EXPECT_EQ(text(player_get_position()), "0:0") << "nothing of the song heard yet";

    std::vector<MusicPosition> seen;
    for (int refresh = 1; refresh <= PLAYING_REFRESHES; ++refresh) {
        const MusicPosition reported = position_after_refresh();
        ASSERT_EQ(text(reported), text(reference.at(per_refresh * refresh - 1))) << "refresh " << refresh;
        if (seen.empty() || text(seen.back()) != text(reported)) seen.push_back(reported);
    }
    // Every row was reported: the first round from order 0, then rounds from order 2, or silence.
    ASSERT_GE(seen.size(), 21u);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(text(seen[i]), text({std::uint8_t(i / 5), std::uint8_t(i % 5)}));
    if (loop) {
        EXPECT_GE(seen.size(), 60u);
        for (std::size_t i = 20; i < seen.size(); ++i)
            ASSERT_EQ(text(seen[i]), text({std::uint8_t(2 + (i - 20) / 5 % 2), std::uint8_t((i - 20) % 5)}));
    } else {
        EXPECT_EQ(seen.size(), 21u);
        EXPECT_EQ(text(seen.back()), "0:0");
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, PlayerPosition,
                         testing::Combine(testing::Values(CARD_SOUND_BLASTER, CARD_GRAVIS_ULTRASOUND), testing::Bool(),
                                          testing::Values(97, 125)));

}  // namespace
