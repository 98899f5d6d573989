// Start-up, sound setup and shutdown: the three prompts, the player with "zub", the keyboard line
// masked, mode 0x13, the timeline, and the steps that end the demo in their order.
#include "demo/control/start_up.h"

#include "demo/control/messages.h"
#include "demo/control/timeline.h"
#include "demo/data/cue_sheet.h"
#include "demo/music/player.h"
#include "demo/video/data_files.h"
#include "demo/video/quit.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/seeking.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::uint8_t DMA_CHANNEL = 1;
constexpr std::uint8_t IRQ_LINES[8] = {2, 3, 5, 7, 10, 11, 12, 15};
// A card chosen on the command line gets the usual factory setting; the player needs no more.
constexpr std::uint16_t FACTORY_PORT = 0x220;
constexpr std::uint8_t FACTORY_IRQ = 7;

// The prompts cannot be answered any more: the input has ended.
struct InputEnded {};

// Reads keys until one in first..last arrives; wrong keys are dropped without a word.
char read_key_between(char first, char last) {
    std::string keys;
    for (char key = first; key <= last; ++key) keys += key;
    pc::console_offer_keys(keys);
    int key = pc::console_read_key();
    while (key != pc::CONSOLE_END_OF_INPUT && (key < first || key > last)) key = pc::console_read_key();
    pc::console_offer_keys({});
    if (key == pc::CONSOLE_END_OF_INPUT) throw InputEnded{};
    return static_cast<char>(key);
}

struct SoundSetup {
    std::uint16_t card;
    std::uint16_t port;
    std::uint8_t irq;
};

SoundSetup ask_sound_setup() {
    SoundSetup setup{};
    pc::console_write(CARD_PROMPT);
    setup.card = read_key_between('1', '2') == '1' ? CARD_SOUND_BLASTER : CARD_GRAVIS_ULTRASOUND;
    pc::console_write(PORT_PROMPT);
    setup.port = static_cast<std::uint16_t>(0x200 + 16 * (read_key_between('2', '8') - '0'));
    pc::console_write(IRQ_PROMPT);
    setup.irq = IRQ_LINES[read_key_between('0', '7') - '0'];
    return setup;
}

// The shutdown steps of quit_demo, with the end message or the module loading error.
int shut_down(DemoExit::Message message) {
    pc::set_video_mode(pc::MODE_TEXT_80X25);
    player_shutdown();
    pc::console_write(message == DemoExit::Message::end ? END_MESSAGE : SOUND_FILE_ERROR);
    if (message != DemoExit::Message::end) pc::tell_without_terminal(SOUND_FILE_ERROR);
    pc::out_port(pc::PIC_MASK_PORT, 0);
    return 0;
}

// From the player's set-up to the shutdown steps: the show as a seek plays it again.
int play_show(const SoundSetup& setup) {
    if (!player_init(setup.card, setup.port, setup.irq, DMA_CHANNEL)) {
        pc::console_write(SOUND_SETUP_ERROR);
        pc::tell_without_terminal(SOUND_SETUP_ERROR);
        return 0;
    }
    player_memory_top();  // the memory shrink has nothing to do here: the player manages its own
    if (!player_load_module(data_file_path(FIRST_MODULE).c_str())) {
        player_shutdown();
        pc::console_write(SOUND_FILE_ERROR);
        pc::tell_without_terminal(SOUND_FILE_ERROR);
        return 0;
    }
    player_start(true);
    try {
        pc::out_port(pc::PIC_MASK_PORT, pc::PIC_KEYBOARD_LINE);
        pc::open_display();
        pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
        run_timeline();
    } catch (const DemoExit& exit) {
        return shut_down(exit.message);
    }
    return shut_down(DemoExit::Message::end);
}

}  // namespace

int run_demo(SoundCardChoice card) {
    SoundSetup setup{card == SoundCardChoice::sound_blaster ? CARD_SOUND_BLASTER : CARD_GRAVIS_ULTRASOUND, FACTORY_PORT,
                     FACTORY_IRQ};
    if (card == SoundCardChoice::ask) {
        try {
            setup = ask_sound_setup();
        } catch (const InputEnded&) {
            pc::console_write(INPUT_ENDED);
            return 0;
        }
    }
    // A jump back starts the show again from here, with the same answers.
    return pc::run_show([setup] { return play_show(setup); });
}
