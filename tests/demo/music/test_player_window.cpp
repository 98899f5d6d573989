// The module player on the window backend's sound device, fed from SDL's audio thread: it opens
// only when a device does, and the position heard moves on through the song by itself.
#include "demo/music/player.h"

#include "module_files.h"
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

class WindowPlayer : public testing::Test {
protected:
    void start(const char* audio_driver) {
        ::setenv("SDL_AUDIODRIVER", audio_driver, 1);
        pc::MachineOptions options;
        options.backend = pc::BackendKind::window;
        pc::start_machine(options);
    }
    void TearDown() override {
        player_shutdown();
        pc::stop_machine();
        ::unsetenv("SDL_AUDIODRIVER");
    }
    ScratchFolder folder_;
};

TEST_F(WindowPlayer, FailsWhenNoSoundDeviceOpens) {
    start("no_such_driver");
    EXPECT_FALSE(player_init(CARD_GRAVIS_ULTRASOUND, 0x220, 7, 1));
    EXPECT_FALSE(player_load_module(folder_.write_module("song", {}).c_str()));
}

// One tick a row: the rows step every 20 ms of sound, in order, while the program only watches.
TEST_F(WindowPlayer, PositionMovesOnWithTheSoundHeard) {
    start("dummy");
    const std::string file = folder_.write_module("song", {.orders = 2, .rows = 64, .speed = 1});
    for (const std::uint16_t card : {CARD_SOUND_BLASTER, CARD_GRAVIS_ULTRASOUND}) {
        ASSERT_TRUE(player_init(card, 0x220, 7, 1)) << "card " << card;
        ASSERT_TRUE(player_load_module(file.c_str()));
        player_start(true);
        int last = 0;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (last < 40 && std::chrono::steady_clock::now() < give_up) {
            const MusicPosition position = player_get_position();
            const int now = position.order * 64 + position.row;
            ASSERT_GE(now, last) << "card " << card;
            last = now;
            player_set_volume(static_cast<unsigned>(now));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GE(last, 40) << "card " << card;
        player_shutdown();
    }
}

}  // namespace
