// The scripted stand-in for the module player: positions from the script, every call logged.
#include "tests/demo/support/scripted_player.h"

#include "platform/pc.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Answers the player's calls without any sound: positions come from the current script, and what
// the code under test asked for goes into a log. This state is shared by the whole program and
// outlives a single test, so script_music comes first. It also clears the failures, which means
// that fail_player_init and fail_module_load have to be called after it.
MusicScript current_script = [](std::uint32_t) { return MusicPosition{}; };
std::vector<std::string> failing_modules;
bool init_fails = false;
ScriptedPlayerLog log_of_calls;
std::uint32_t script_start_frame = 0;

}  // namespace

void script_music(MusicScript script) {
    current_script = std::move(script);
    failing_modules.clear();
    init_fails = false;
    log_of_calls = {};
    script_start_frame = pc::frame_number();
}

// A start frame left over from an earlier machine could exceed the new frame number, and the
// unsigned subtraction in player_get_position would then wrap to a huge value. Script and log stay
// as they are.
void restart_music_clock() { script_start_frame = 0; }

void fail_player_init() { init_fails = true; }

void fail_module_load(const std::string& file_name) { failing_modules.push_back(file_name); }

const ScriptedPlayerLog& scripted_player_log() { return log_of_calls; }

MusicScript steady_music(std::uint32_t frames_per_order) {
    return [frames_per_order](std::uint32_t frame) {
        return MusicPosition{static_cast<std::uint8_t>(frame / frames_per_order),
                             static_cast<std::uint8_t>(frame % frames_per_order * 64 / frames_per_order)};
    };
}

MusicScript fixed_music(std::uint8_t order, std::uint8_t row) {
    return [order, row](std::uint32_t) { return MusicPosition{order, row}; };
}

bool player_init(std::uint16_t card, std::uint16_t port, std::uint8_t irq, std::uint8_t dma) {
    // The settings below are logged even when the call is made to fail.
    log_of_calls.initialised = !init_fails;
    log_of_calls.card = card;
    log_of_calls.port = port;
    log_of_calls.irq = irq;
    log_of_calls.dma = dma;
    return !init_fails;
}
std::uint16_t player_memory_top() { return 0; }

bool player_load_module(const char* file_name) {
    // Logged before the result is known, so failed loads are listed too.
    log_of_calls.modules_loaded.emplace_back(file_name);
    return std::find(failing_modules.begin(), failing_modules.end(), file_name) == failing_modules.end();
}

void player_start(bool) {
    script_start_frame = pc::frame_number();
    log_of_calls.start_frames.push_back(script_start_frame);
}
void player_set_volume(unsigned volume) { log_of_calls.volumes.push_back(volume); }
MusicPosition player_get_position() { return current_script(pc::frame_number() - script_start_frame); }
void player_shutdown() { log_of_calls.shut_down = true; }

int run_scene(void (*scene)(), const std::function<MusicPosition(int read)>& position,
              const std::function<void(int read)>& look) {
    int read = 0;
    // The script refers to this call's counter and callbacks but stays installed afterwards, so
    // set a new one before the position is read again.
    script_music([&](std::uint32_t) {
        // Throwing from inside the position read is what breaks out of a scene that loops forever.
        if (++read > 5000) throw std::runtime_error("the scene does not end");
        if (look) look(read);
        return position(read);
    });
    scene();
    return read;
}
