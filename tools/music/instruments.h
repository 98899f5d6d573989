// The instrument bank both modules share: drums, basses, chord pads, leads, plucks and bells,
// with a second kit and lead for the second piece, all synthesised here. Their numbers are the sample numbers the
// patterns use (1..31).
#pragma once

#include <array>
#include <cstdint>

#include "tools/music/synth.h"

enum Instrument : std::uint8_t {
    KICK = 1,
    SNARE,
    CLOSED_HAT,
    OPEN_HAT,
    CLAP,
    CRASH,
    IMPACT,
    RISER,
    TOM,
    BASS,
    SUB_BASS,
    PAD_MINOR,
    PAD_MAJOR,
    PAD_SUS,
    STRINGS,
    LEAD,
    BELL,
    PLUCK,
    ARP,
    CHOIR,
    SHIMMER,
    // The second piece's own kit and lead.
    HARD_KICK,
    TIGHT_SNARE,
    TICK_HAT,
    WIDE_CLAP,
    GLASS_LEAD,
};

inline constexpr int SAMPLE_SLOTS = 31;

// The tracker note (semitones from C-1) each drum is rendered for; drums are always played there.
inline constexpr int DRUM_NOTE = 24;   // C-3: kick, clap, tom, impact
inline constexpr int SNARE_NOTE = 29;  // F-3
inline constexpr int HAT_NOTE = 33;    // hats and crash, for their highest partials

// Renders all 31 sample slots; slots after the last instrument are empty.
std::array<SampleData, SAMPLE_SLOTS> make_instruments();
