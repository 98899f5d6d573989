// A writer of four-channel ProTracker modules ("M.K."): 31 samples, patterns of 64 rows, the
// order list, the song length and the restart byte, plus helpers that make small test modules.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modfile {

inline constexpr int CHANNELS = 4;
inline constexpr int ROWS = 64;
inline constexpr int SAMPLES = 31;
inline constexpr int MAX_ORDERS = 128;
inline constexpr int MAX_SAMPLE_BYTES = 131070;    // lengths are stored in 16-bit words
inline constexpr std::uint8_t RESTART_NONE = 127;  // what ProTracker writes in the restart byte

// Effect commands (the low nibble of a cell's third byte).
inline constexpr std::uint8_t FX_ARPEGGIO = 0x0;
inline constexpr std::uint8_t FX_SLIDE_UP = 0x1;
inline constexpr std::uint8_t FX_SLIDE_DOWN = 0x2;
inline constexpr std::uint8_t FX_TONE_PORTAMENTO = 0x3;
inline constexpr std::uint8_t FX_VIBRATO = 0x4;
inline constexpr std::uint8_t FX_VOLUME_SLIDE = 0xA;
inline constexpr std::uint8_t FX_POSITION_JUMP = 0xB;
inline constexpr std::uint8_t FX_SET_VOLUME = 0xC;
inline constexpr std::uint8_t FX_PATTERN_BREAK = 0xD;  // parameter: next row as two decimal digits
inline constexpr std::uint8_t FX_EXTENDED = 0xE;
inline constexpr std::uint8_t FX_SET_SPEED = 0xF;  // below 0x20 ticks per row, else beats per minute

// Notes are counted in semitones from C-1 (0) to B-3 (35), the range ProTracker plays.
inline constexpr int NOTES = 36;
// The Amiga period of a note at finetune 0; 0 for a note outside the range.
std::uint16_t note_period(int note);
// "C-1", "C#2", ..., "B-3" to a note number; -1 when the text names no note of the range.
int note_number(const std::string& name);

struct Cell {
    std::uint16_t period = 0;  // 0: no note
    std::uint8_t sample = 0;   // 1..31; 0: keep the channel's sample
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

// A cell that plays `note` (0..35) with `sample` (1..31) and an optional effect.
Cell note_cell(int note, std::uint8_t sample, std::uint8_t effect = 0, std::uint8_t param = 0);
// A cell with only an effect.
Cell effect_cell(std::uint8_t effect, std::uint8_t param);

struct Pattern {
    std::array<std::array<Cell, CHANNELS>, ROWS> rows{};  // rows[row][channel]
};

struct Sample {
    std::string name;               // up to 22 characters
    std::vector<std::int8_t> data;  // signed 8-bit; even length, at most MAX_SAMPLE_BYTES
    std::int8_t finetune = 0;       // -8..7
    std::uint8_t volume = 64;       // 0..64
    std::uint32_t loop_start = 0;   // bytes, even
    std::uint32_t loop_length = 0;  // bytes, even; 0 or 2: no loop
};

struct Module {
    std::string title;                      // up to 20 characters
    std::array<Sample, SAMPLES> samples{};  // samples[0] is sample number 1
    std::vector<Pattern> patterns;
    std::vector<std::uint8_t> orders;     // the song: 1..128 pattern numbers
    std::uint8_t restart = RESTART_NONE;  // restart position byte
};

// The module as a MOD file. Throws std::invalid_argument when it cannot be written as one
// (no orders or more than 128, an order naming a missing pattern, a sample too long, odd-sized
// or with its loop outside its data, a value out of range).
std::vector<std::uint8_t> write_mod(const Module& module);
// Writes the file; false when it cannot be written (invalid modules still throw).
bool save_mod(const Module& module, const std::string& path);

// ---- Small modules for tests --------------------------------------------------------------

// A looping square wave: `cycle` bytes per period (even), `cycles` periods, peak `amplitude`.
Sample square_wave_sample(int cycle, int cycles, std::int8_t amplitude);

struct FixtureOptions {
    int orders = 4;            // song length; order i plays pattern i
    int rows = ROWS;           // rows per pattern (a pattern break ends shorter ones)
    int speed = 6;             // ticks per row, set at order 0 row 0
    int tempo = 125;           // beats per minute, set at order 0 row 0
    std::uint8_t restart = 0;  // the restart byte
    std::uint8_t volume = 64;  // the note's volume
};

// A module where order i plays its own pattern i, with one square-wave note that starts at order 0
// row 0 on channel 0 and sounds on without end (sample 1 loops), so the sound is steady throughout.
Module fixture_module(const FixtureOptions& options = {});

}  // namespace modfile
