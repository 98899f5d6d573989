// Small helpers both pieces use to write their parts: held chords, fades, vibrato on held notes,
// the singing lead and the song's order list.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tools/music/score.h"

// Channel roles both pieces keep: drums (or a sound effect), bass, melody, harmony (pad, strings,
// broken chords). A four-channel module plays channels 0 and 3 on the left and 1 and 2 on the
// right: the drums and the harmony on one side, the bass and the melody on the other, so that each
// side has a share of the low end, of the highs, of rhythm and of tune.
inline constexpr int DRUMS = 0;
inline constexpr int LOW = 1;
inline constexpr int TOP = 2;
inline constexpr int HARMONY = 3;

// Bass rhythms both pieces use (as in `bass_line`): a driving eighth figure, one note a bar.
inline constexpr std::string_view DRIVE = "r.rr ..r. o.rr ..f.";
inline constexpr std::string_view WHOLE = "r... .... .... ....";

// The vibrato of the lead's long notes.
inline constexpr std::uint8_t LEAD_VIBRATO = 0x33;

// Tokens for `line` or `chords`: each of `names`, followed by empty rows up to `length` rows.
std::string held(std::initializer_list<std::string_view> names, int length);

// Chord tokens holding each chord of `progression` (names apart by spaces) for a bar.
std::string pads(std::string_view progression);

// Joins bars of `line` tokens, checking that each bar has exactly 16 rows.
std::string bars(std::initializer_list<std::string_view> each_bar);
// Joins bars of a drum grid, checking that each bar has exactly 16 rows.
std::string grid(std::initializer_list<std::string_view> each_bar);

// A volume slide (effect A, down by `step` per tick) on every row from `first` to `last` of a
// channel that has no other effect: a long fade of whatever sounds there.
void fade_out(Pattern& pattern, int channel, int first, int last, int step);

// Sets every note of a channel that has no effect of its own to `volume`: a quieter section
// without a second set of parts.
void at_volume(Pattern& pattern, int channel, std::uint8_t volume);

// Ends the pattern after `rows` rows: a pattern break on its last row, in the first channel that
// has no effect there. Throws when every channel's effect slot is taken.
void end_after(Pattern& pattern, int rows);

// Vibrato (effect 4 with `param`) on the rows of a channel where a note has been held for
// at least `delay` rows and nothing else is set: long melody notes start to sing.
void sing(Pattern& pattern, int channel, int delay, std::uint8_t param);

// `tune` on the melody channel with `lead` from the first row, singing once a note is held four
// rows.
Pattern with_lead(Pattern pattern, Instrument lead, std::string_view tune);

// A song that plays `patterns` in the order list `orders` (indices into `patterns`; a pattern may
// return), then starts again from its first order, as a ProTracker player does.
Song song_of(std::string title, std::vector<Pattern> patterns, std::vector<std::uint8_t> orders);
