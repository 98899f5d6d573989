// The module player (placeholder until the libxmp player lands: no sound device opens).
#include "demo/music/player.h"

bool player_init(std::uint16_t, std::uint16_t, std::uint8_t, std::uint8_t) { return false; }
std::uint16_t player_memory_top() { return 0; }
bool player_load_module(const char*) { return false; }
void player_start(bool) {}
void player_set_volume(unsigned) {}
MusicPosition player_get_position() { return {}; }
void player_shutdown() {}
