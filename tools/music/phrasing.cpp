// Small helpers both pieces use to write their parts.
#include "tools/music/phrasing.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

// With names "Dm" and "Bb" and length 3 the result is "Dm . . Bb . . "; the trailing space lets
// such strings be joined without two tokens running together.
std::string held(std::initializer_list<std::string_view> names, int length) {
    std::string tokens;
    for (std::string_view name : names) {
        tokens += name;
        for (int i = 1; i < length; ++i) tokens += " .";
        tokens += ' ';
    }
    return tokens;
}

std::string pads(std::string_view progression) {
    std::string tokens;
    std::size_t at = 0;
    while (at < progression.size()) {
        // After the last chord find returns npos, which min turns into the end of the text.
        // Doubled spaces make an empty span, skipped by the test below.
        const std::size_t end = std::min(progression.find(' ', at), progression.size());
        if (end > at) tokens += held({progression.substr(at, end - at)}, BAR);
        at = end + 1;
    }
    return tokens;
}

std::string bars(std::initializer_list<std::string_view> each_bar) {
    std::string tokens;
    for (std::string_view bar : each_bar) {
        int count = 0;
        bool in_token = false;
        for (char c : bar) {
            // A token is counted where it starts, on the step from a space to another character,
            // so "C-2:28 ." counts as two rows.
            if (c != ' ' && !in_token) ++count;
            in_token = c != ' ';
        }
        if (count != BAR) throw std::invalid_argument("a bar of tokens must have 16 rows: " + std::string(bar));
        tokens += bar;
        tokens += ' ';
    }
    return tokens;
}

std::string grid(std::initializer_list<std::string_view> each_bar) {
    std::string rows;
    for (std::string_view bar : each_bar) {
        std::string compact;
        for (char c : bar)
            if (c != ' ') compact += c;
        if (compact.size() != BAR) throw std::invalid_argument("a drum bar must have 16 rows: " + std::string(bar));
        rows += compact;
    }
    return rows;
}

void fade_out(Pattern& pattern, int channel, int first, int last, int step) {
    for (int row = first; row <= last; ++row) {
        Cell& cell = pattern.at(row, channel);
        // Effect 0 with a non-zero param is an arpeggio, so a slot is free just when both are
        // zero.
        if (cell.effect == 0 && cell.param == 0) {
            cell.effect = FX_VOLUME_SLIDE;
            cell.param = static_cast<std::uint8_t>(step & 0x0F);
        }
    }
}

void at_volume(Pattern& pattern, int channel, std::uint8_t volume) {
    for (int row = 0; row < ROWS; ++row) {
        Cell& cell = pattern.at(row, channel);
        if (cell.note < 0 || cell.effect != 0 || cell.param != 0) continue;
        cell.effect = FX_VOLUME;
        cell.param = volume;
    }
}

void end_after(Pattern& pattern, int rows) {
    for (int channel = 0; channel < CHANNELS; ++channel) {
        // `rows` runs from 1 to 64, since 0 would ask for row -1 and make the bounds check in `at`
        // throw.
        Cell& cell = pattern.at(rows - 1, channel);
        if (cell.effect != 0 || cell.param != 0) continue;
        cell.effect = FX_PATTERN_BREAK;
        return;
    }
    throw std::invalid_argument("no free effect slot for the pattern break on row " + std::to_string(rows - 1));
}

void sing(Pattern& pattern, int channel, int delay, std::uint8_t param) {
    int held_rows = 0;
    bool sounding = false;
    for (int row = 0; row < ROWS; ++row) {
        Cell& cell = pattern.at(row, channel);
        if (cell.note >= 0) {
            held_rows = 0;
            sounding = true;
            continue;
        }
        // Once a fade starts, the note counts as gone and gets no more vibrato until a new one is
        // struck.
        if (cell.effect == FX_VOLUME_SLIDE) sounding = false;
        ++held_rows;
        // With a note on row 0 and a delay of 4, rows 1 to 3 stay plain and vibrato starts on row
        // 4.
        if (sounding && held_rows >= delay && cell.effect == 0 && cell.param == 0) {
            cell.effect = FX_VIBRATO;
            cell.param = param;
        }
    }
}

Pattern with_lead(Pattern pattern, Instrument lead, std::string_view tune) {
    // The tune must be written first, because `sing` finds the held rows by reading the notes
    // already in the cells.
    line(pattern, TOP, 0, lead, tune);
    sing(pattern, TOP, 4, LEAD_VIBRATO);
    return pattern;
}

Song song_of(std::string title, std::vector<Pattern> patterns, std::vector<std::uint8_t> orders) {
    // Checked before the moves below, which hand the patterns over and would leave nothing to
    // compare with.
    for (std::uint8_t order : orders)
        if (order >= patterns.size()) throw std::out_of_range("an order names a pattern the song lacks");
    Song song;
    song.title = std::move(title);
    song.patterns = std::move(patterns);
    song.orders = std::move(orders);
    return song;
}
