// The prompts, the sound setup handed to the player, and the ways the demo ends before and at
// the start of the graphics phase.
#include "demo/control/start_up.h"

#include "demo/control/messages.h"
#include "platform/pc.h"
#include "tests/demo/support/console_capture.h"
#include "tests/demo/support/headless_machine.h"
#include "tests/demo/support/scripted_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::string ALL_PROMPTS = std::string(CARD_PROMPT) + PORT_PROMPT + IRQ_PROMPT;

// Runs the demo in an empty folder (no picture archive: it ends at the first picture read).
class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("start_up_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        script_music(fixed_music(0, 0));
        start_headless_demo();
        pc::set_video_mode(pc::MODE_TEXT_80X25);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    std::string run(const std::string& keys, SoundCardChoice card = SoundCardChoice::ask) {
        ConsoleCapture console(keys);
        EXPECT_EQ(run_demo(card), 0);
        return console.output();
    }

    std::filesystem::path folder_, previous_;
};

TEST_F(StartUp, KeysSelectCardPortAndLineAndWrongKeysAreDroppedSilently) {
    struct Case {
        const char* keys;
        std::uint16_t card, port;
        std::uint8_t irq;
    };
    const Case cases[] = {
        {"31927", 1, 0x220, 15},
        {"2\x1b"
         "84",
         3, 0x280, 10},
        {"1019"
         "20",
         1, 0x220, 2},
        {"\x1b"
         "2"
         "5"
         "3",
         3, 0x250, 7},
        {"1"
         "3"
         "8"
         "1",
         1, 0x230, 3},
        {"2"
         "2"
         "6",
         3, 0x220, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        script_music(fixed_music(0, 0));
        start_headless_demo();
        EXPECT_EQ(run(c.keys), ALL_PROMPTS + END_MESSAGE);
        const ScriptedPlayerLog& log = scripted_player_log();
        EXPECT_EQ(log.card, c.card);
        EXPECT_EQ(log.port, c.port);
        EXPECT_EQ(log.irq, c.irq);
        EXPECT_EQ(log.dma, 1);
        ASSERT_FALSE(log.modules_loaded.empty());
        EXPECT_EQ(log.modules_loaded[0], "zub");
        EXPECT_TRUE(log.shut_down);
        EXPECT_EQ(pc::video_mode(), pc::MODE_TEXT_80X25);
        EXPECT_EQ(pc::in_port(pc::PIC_MASK_PORT), 0);
    }
}

// Function, cursor and editing keys arrive from a terminal as escape sequences; each is one key
// that no prompt takes, wherever it comes, even when digits are inside it.
TEST_F(StartUp, EscapeSequencesAreOneDroppedKeyAtEachPrompt) {
    const std::string sequences[] = {
        "\x1b[2~",      // Insert
        "\x1b[6~",      // Page Down
        "\x1b[15~",     // F5
        "\x1b[24~",     // F12
        "\x1b[A",       // cursor up
        "\x1b[1;5C",    // Ctrl+cursor right
        "\x1bOP",       // F1 (xterm)
        "\x1b[[B",      // F2 (Linux console)
        "\x1bO2Q",      // Shift+F2 (older xterm)
        "\x1b\x1b[3~",  // Alt+Delete: a lone Escape, then the sequence
    };
    for (const std::string& sequence : sequences) {
        for (std::size_t prompt = 0; prompt < 3; ++prompt) {
            std::string keys = "127";
            keys.insert(prompt, sequence);
            SCOPED_TRACE(::testing::PrintToString(keys));
            script_music(fixed_music(0, 0));
            start_headless_demo();
            EXPECT_EQ(run(keys), ALL_PROMPTS + END_MESSAGE);
            const ScriptedPlayerLog& log = scripted_player_log();
            EXPECT_EQ(log.card, 1);
            EXPECT_EQ(log.port, 0x220);
            EXPECT_EQ(log.irq, 15);
        }
    }
    // An Escape that the input ends after, or one cut short, stays a key of its own.
    script_music(fixed_music(0, 0));
    EXPECT_NE(run("1\x1b").find("input has ended"), std::string::npos);
    script_music(fixed_music(0, 0));
    start_headless_demo();
    EXPECT_EQ(run("1\x1b[2\n27"), ALL_PROMPTS + END_MESSAGE);  // the line end ends the cut sequence
    EXPECT_EQ(scripted_player_log().port, 0x220);
}

// A card from the command line answers all three prompts: nothing is asked, nothing is read.
TEST_F(StartUp, CardFromTheCommandLineSkipsThePrompts) {
    const std::pair<SoundCardChoice, std::uint16_t> cases[] = {{SoundCardChoice::sound_blaster, 1},
                                                               {SoundCardChoice::gravis_ultrasound, 3}};
    for (const auto& [card, card_code] : cases) {
        SCOPED_TRACE(card_code);
        script_music(fixed_music(0, 0));
        EXPECT_EQ(run("", card), END_MESSAGE);  // the input has ended, yet no prompt waits for it
        const ScriptedPlayerLog& log = scripted_player_log();
        EXPECT_EQ(log.card, card_code);
        ASSERT_FALSE(log.modules_loaded.empty());
        EXPECT_EQ(log.modules_loaded[0], "zub");
    }
}

TEST_F(StartUp, EndOfInputAtAPromptEndsTheProgramWithoutTheSoundCard) {
    const std::string cases[] = {"", "1", "12", "3x"};
    for (const std::string& keys : cases) {
        SCOPED_TRACE(keys);
        script_music(fixed_music(0, 0));
        const std::string output = run(keys);
        EXPECT_NE(output.find("input has ended"), std::string::npos);
        EXPECT_EQ(output.find(END_MESSAGE), std::string::npos);
        EXPECT_FALSE(scripted_player_log().initialised);
    }
}

TEST_F(StartUp, NoSoundDeviceEndsInTextModeWithItsMessage) {
    fail_player_init();
    EXPECT_EQ(run("127"), ALL_PROMPTS + SOUND_SETUP_ERROR);
    EXPECT_TRUE(scripted_player_log().modules_loaded.empty());
    EXPECT_EQ(pc::video_mode(), pc::MODE_TEXT_80X25);
}

TEST_F(StartUp, FirstModuleThatDoesNotLoadEndsWithTheLoadingError) {
    fail_module_load("zub");
    EXPECT_EQ(run("127"), ALL_PROMPTS + SOUND_FILE_ERROR);
    EXPECT_TRUE(scripted_player_log().shut_down);
    EXPECT_EQ(pc::video_mode(), pc::MODE_TEXT_80X25);
    EXPECT_EQ(pc::in_port(pc::PIC_MASK_PORT), 0);  // the keyboard line was never masked
}

TEST_F(StartUp, MissingPictureArchiveEndsRightAfterTheModeSetWithTheEndMessage) {
    EXPECT_EQ(run("127"), ALL_PROMPTS + END_MESSAGE);
    EXPECT_EQ(pc::frame_number(), 0u);  // no frame was shown in the graphics mode
}

}  // namespace
