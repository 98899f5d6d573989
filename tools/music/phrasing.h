// Small helpers both pieces use to write their parts: held chords, fades and vibrato on held notes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "tools/music/score.h"

// Tokens for `line` or `chords`: each of `names`, followed by empty rows up to `length` rows.
std::string held(std::initializer_list<std::string_view> names, int length);

// Joins bars of `line` tokens, checking that each bar has exactly 16 rows.
std::string bars(std::initializer_list<std::string_view> each_bar);
// Joins bars of a drum grid, checking that each bar has exactly 16 rows.
std::string grid(std::initializer_list<std::string_view> each_bar);

// A volume slide (effect A, down by `step` per tick) on every row from `first` to `last` of a
// channel that has no other effect: a long fade of whatever sounds there.
void fade_out(Pattern& pattern, int channel, int first, int last, int step);

// Vibrato (effect 4 with `param`) on the rows of a channel where a note has been held for
// at least `delay` rows and nothing else is set: long melody notes start to sing.
void sing(Pattern& pattern, int channel, int delay, std::uint8_t param);
