// A stand-in for the module player in scene and timeline tests: the music position follows a
// script of the refresh number, and every call is recorded.
#pragma once

#include "demo/music/player.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Position as a function of the refreshes since the module was last started with player_start
// (or since the script was set, before any start).
using MusicScript = std::function<MusicPosition(std::uint32_t frame)>;

struct ScriptedPlayerLog {
    bool initialised = false;
    std::uint16_t card = 0, port = 0;  // what player_init was given
    std::uint8_t irq = 0, dma = 0;
    std::vector<std::string> modules_loaded;  // file names, in order
    std::vector<unsigned> volumes;            // every player_set_volume argument, in order
    std::vector<std::uint32_t> start_frames;  // pc::frame_number() at each player_start
    bool shut_down = false;
};

// Starts a new script and clears the log. The default script stays at (0, 0).
void script_music(MusicScript script);
// The machine was switched on anew: the script's clock starts at frame 0.
void restart_music_clock();
// Makes player_init fail, as when no sound device opens.
void fail_player_init();
// Makes player_load_module fail for this file name.
void fail_module_load(const std::string& file_name);
const ScriptedPlayerLog& scripted_player_log();

// Common scripts: the order steps up every `frames_per_order` refreshes, the row runs through
// 0..63 within each order.
MusicScript steady_music(std::uint32_t frames_per_order);
// Always the same position.
MusicScript fixed_music(std::uint8_t order, std::uint8_t row);

// Runs `scene` with the music at `position(read)` for each position it reads (1 for the first),
// after `look(read)`, if given, has seen the machine as it is then. Throws std::runtime_error
// past 5000 reads, a scene that does not end. Returns the number of reads.
int run_scene(void (*scene)(), const std::function<MusicPosition(int read)>& position,
              const std::function<void(int read)>& look = {});
