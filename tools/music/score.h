// The composer's notation: four-channel patterns written as rows of tracker-style tokens, chord
// names that choose a pad sample and its root, drum grids and bass rhythms over a chord per bar.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/music/instruments.h"

inline constexpr int ROWS = 64;
inline constexpr int CHANNELS = 4;
inline constexpr int BAR = 16;  // rows per bar: four beats of four rows

// Tracker effect numbers the score uses.
enum Effect : std::uint8_t {
    FX_ARPEGGIO = 0x0,
    FX_SLIDE_UP = 0x1,
    FX_SLIDE_DOWN = 0x2,
    FX_PORTAMENTO = 0x3,
    FX_VIBRATO = 0x4,
    FX_SAMPLE_OFFSET = 0x9,
    FX_VOLUME_SLIDE = 0xA,
    FX_VOLUME = 0xC,
    FX_PATTERN_BREAK = 0xD,
    FX_EXTENDED = 0xE,
    FX_SPEED = 0xF,
};

struct Cell {
    std::uint8_t sample = 0;
    int note = -1;  // semitones from C-1 (0..35), or -1 for none
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

struct Pattern {
    std::array<std::array<Cell, CHANNELS>, ROWS> rows{};
    Cell& at(int row, int channel) {
        return rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(channel));
    }
    const Cell& at(int row, int channel) const {
        return rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(channel));
    }
};

struct Song {
    std::string title;
    std::array<SampleData, SAMPLE_SLOTS> samples;
    std::vector<Pattern> patterns;
    std::vector<std::uint8_t> orders;
};

// A tracker note name ("C-2", "F#3") as semitones from C-1; throws on anything else.
int parse_note(std::string_view name);

// Writes one token per row from `row` on, in `channel`, notes with `instrument`:
//   .        nothing
//   C-2      a note
//   C-2:28   a note at volume 0x28
//   :10      volume 0x10 for the note that sounds
//   ^        a quick fade-out of the note that sounds
//   C-2/437  a note with effect 4, parameter 0x37 (any effect: digit, then two hex digits)
//   /A02     an effect alone
void line(Pattern& pattern, int channel, int row, Instrument instrument, std::string_view tokens);

// The drums a grid's letters play; crash, impact, tom and riser are the same in every kit.
struct Kit {
    Instrument kick, snare, closed_hat, open_hat, clap;
};
inline constexpr Kit FIRST_KIT{KICK, SNARE, CLOSED_HAT, OPEN_HAT, CLAP};
inline constexpr Kit SECOND_KIT{HARD_KICK, TIGHT_SNARE, TICK_HAT, OPEN_HAT, WIDE_CLAP};

// Drum grid from `row` on, one character per row (spaces are ignored):
//   k kick, s snare, S soft snare, f ghost snare half a row late (note delay), c clap,
//   h closed hat, g soft hat, o open hat, x crash, i impact, t tom, r riser,
//   R snare roll (retriggered every 2 ticks), . nothing.
void drums(Pattern& pattern, int channel, int row, std::string_view grid, const Kit& kit = FIRST_KIT);

// Chord pad tokens from `row` on, one per row: a chord name ("Dm", "Bb", "F#", "Gs" for an open
// sus chord), optionally with ":VV", or ".", "^" and ":VV" as in `line`.
void chords(Pattern& pattern, int channel, int row, std::string_view tokens);

// A bass part over one chord root per bar, starting at `row`. The rhythm has one character per
// row of a bar: r root, o root an octave up, f fifth, t the chord's third, ^ fade, . nothing.
// Chord names as in `chords`; with a `volume` (0..64) every note is set to it.
void bass_line(Pattern& pattern, int channel, int row, Instrument instrument, std::string_view bar_chords,
               std::string_view rhythm, int volume = -1);

// Broken chords: the chord tones of each bar's chord played in the order of `figure` (digits
// 0..6 index root, third, fifth, octave, tenth, twelfth, double octave; . nothing), pitched from
// `low_note` up.
void arpeggio(Pattern& pattern, int channel, int row, Instrument instrument, std::string_view bar_chords,
              std::string_view figure, int low_note, std::uint8_t volume);

// Chords as a tracker arpeggio (effect 0xy: root, third, fifth in turn on every tick) of one note
// per bar's chord, pitched from `low_note` up. The rhythm has one character per row of a bar:
// x strikes the root, - keeps the arpeggio going, . lets the root ring plain, ^ fades.
void chord_arpeggio(Pattern& pattern, int channel, int row, Instrument instrument, std::string_view bar_chords,
                    std::string_view rhythm, int low_note);

// Sets one effect on a cell, keeping its note.
void effect(Pattern& pattern, int row, int channel, std::uint8_t fx, std::uint8_t param);
