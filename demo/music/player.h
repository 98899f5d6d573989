// The module player: plays ProTracker modules on the chosen sound card and reports the position
// of what is being heard. The scenes follow its position.
#pragma once

#include <cstdint>

struct MusicPosition {
    std::uint8_t order = 0;
    std::uint8_t row = 0;
};

inline constexpr std::uint16_t CARD_SOUND_BLASTER = 1;
inline constexpr std::uint16_t CARD_SOUND_BLASTER_PRO = 2;
inline constexpr std::uint16_t CARD_GRAVIS_ULTRASOUND = 3;

// Claims the card: opens the sound device in the card's format (Sound Blaster 22050 Hz mono
// 8-bit, no interpolation; Gravis UltraSound 44100 Hz stereo 16-bit, interpolated). False when
// no device opens. Before it has succeeded every other operation fails or does nothing.
bool player_init(std::uint16_t card, std::uint16_t port, std::uint8_t irq, std::uint8_t dma);
// The first memory paragraph above the sound driver; nothing to shrink for on this machine.
std::uint16_t player_memory_top();
// Stops and releases what plays, then loads the module of exactly this file name.
bool player_load_module(const char* file_name);
// Plays the loaded module from its first order; with `loop` it goes on at the restart position.
void player_start(bool loop);
// Master volume 0..64 (above 64 counts as 64); notes already sounding follow it.
void player_set_volume(unsigned volume);
// The position of the sound being heard; (0, 0) while nothing plays and before the first row.
MusicPosition player_get_position();
// Stops, releases the module and the sound device.
void player_shutdown();
