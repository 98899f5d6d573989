// The composer's notation, turned into pattern cells.
#include "tools/music/score.h"

#include <stdexcept>

namespace {

// Pad roots lie in G-1..F#2, bass roots in A-1..G#2.
constexpr int PAD_LOWEST = 7;
// The highest root is 20 (G#2), so the octave step reaches at most 32 and stays within the 0..35 a
// cell's note may take.
constexpr int BASS_LOWEST = 9;

// `steps` holds the semitones from the root to the three chord tones. The defaults describe a
// major chord, so `parse_chord` needs to change them for minor and sus alone.
struct Chord {
    int root = 0;  // pitch class, C = 0
    Instrument pad = PAD_MAJOR;
    std::array<int, 3> steps{0, 4, 7};
};

// The words are views into `text`, not copies, so the text must outlive them. Runs of spaces yield
// no empty words, which lets callers read `token[0]` without a check.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument("not a hex digit");
}

// "28" gives 2 * 16 + 8 = 40. The length test also catches a token cut short, as the callers pass
// substrings that may come out with fewer than two characters.
std::uint8_t hex_byte(std::string_view two) {
    if (two.size() != 2) throw std::invalid_argument("expected two hex digits");
    return static_cast<std::uint8_t>(hex_digit(two[0]) * 16 + hex_digit(two[1]));
}

// Returns 0..11 and sets `used` to the characters read, so that the caller knows where the octave
// or the chord quality begins.
int pitch_class(std::string_view name, std::size_t& used) {
    static constexpr int LETTERS[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("bad note letter");
    int pc = LETTERS[name[0] - 'A'];
    used = 1;
    if (name.size() > 1 && name[1] == '#') {
        ++pc;
        used = 2;
    } else if (name.size() > 1 && name[1] == 'b') {
        // A flat adds 11 instead of taking 1 away, which keeps the sum from going negative: "Bb"
        // is 11 + 11 = 22, and 22 % 12 = 10.
        pc += 11;
        used = 2;
    }
    return pc % 12;
}

// "Bbm" reads "Bb" as root 10 and leaves "m" as the quality, giving the minor pad and steps 0, 3,
// 7. In a sus chord the middle step is 2, so the parts that ask for a third play that tone
// instead.
Chord parse_chord(std::string_view name) {
    Chord chord;
    std::size_t used = 0;
    chord.root = pitch_class(name, used);
    const std::string_view quality = name.substr(used);
    if (quality == "m")
        chord = {chord.root, PAD_MINOR, {0, 3, 7}};
    else if (quality == "s")
        chord = {chord.root, PAD_SUS, {0, 2, 7}};
    else if (!quality.empty())
        throw std::invalid_argument("bad chord quality");
    return chord;
}

// Finds the pitch of the same class in the twelve semitones from `lowest` up. The remainder of a
// negative number is negative in C++, hence the added 12 and second remainder: for C over 9, -9
// becomes 3 and the result is 12, C-2.
int place(int pitch, int lowest) { return lowest + ((pitch - lowest) % 12 + 12) % 12; }

// The parts of a token that `line` and `chords` share: volume, fade, effect.
void apply_modifiers(Cell& cell, std::string_view rest) {
    // Modifiers may follow one another, but a cell has one effect slot, so the last one wins:
    // "C-2:28^" keeps the fade and loses the volume.
    while (!rest.empty()) {
        if (rest[0] == ':') {
            cell.effect = FX_VOLUME;
            cell.param = hex_byte(rest.substr(1, 2));
            // Cannot run past the end, since `hex_byte` has already thrown if two digits did not
            // follow the colon.
            rest.remove_prefix(3);
        } else if (rest[0] == '/') {
            cell.effect = static_cast<std::uint8_t>(hex_digit(rest.at(1)));
            cell.param = hex_byte(rest.substr(2, 2));
            rest.remove_prefix(4);
        } else if (rest[0] == '^') {
            cell.effect = FX_VOLUME_SLIDE;
            cell.param = 0x0C;
            rest.remove_prefix(1);
        } else {
            throw std::invalid_argument("bad token modifier");
        }
    }
}

// Called just before a cell is written, so a part may fill the pattern exactly to row 63; it is
// the next token that throws.
void check_row(int row) {
    if (row < 0 || row >= ROWS) throw std::out_of_range("score runs past the pattern");
}

}  // namespace

int parse_note(std::string_view name) {
    if (name.size() != 3) throw std::invalid_argument("note names have three characters");
    std::size_t used = 0;
    int pc = pitch_class(name, used);
    if (used == 1 && name[1] != '-') throw std::invalid_argument("bad note");
    // "Cb" and "B#" would cross the octave; the score does not use them.
    const int octave = name[2] - '0';
    if (octave < 1 || octave > 3) throw std::invalid_argument("note out of range");
    // "F#3" gives (3 - 1) * 12 + 6 = 30.
    return (octave - 1) * 12 + pc;
}

void line(Pattern& pattern, int channel, int row, Instrument instrument, std::string_view tokens) {
    for (std::string_view token : split(tokens)) {
        check_row(row);
        Cell& cell = pattern.at(row++, channel);
        // The row has already advanced, and the cell keeps whatever an earlier call wrote there.
        // Parts can thus be layered on one channel.
        if (token == ".") continue;
        // A token that starts with a modifier leaves note and sample alone, so it acts on the note
        // already sounding.
        if (token[0] != ':' && token[0] != '/' && token[0] != '^') {
            cell.note = parse_note(token.substr(0, 3));
            cell.sample = instrument;
            token.remove_prefix(3);
        }
        apply_modifiers(cell, token);
    }
}

void drums(Pattern& pattern, int channel, int row, std::string_view grid, const Kit& kit) {
    struct Hit {
        char symbol;
        Instrument instrument;
        int note;
        int volume;  // -1: the sample's own
        std::uint8_t effect;
        std::uint8_t param;
    };
    // Built on each call because the instruments depend on the kit passed in.
    const Hit KIT[] = {
        {'k', kit.kick, DRUM_NOTE, -1, 0, 0},
        {'s', kit.snare, SNARE_NOTE, -1, 0, 0},
        {'S', kit.snare, SNARE_NOTE, 0x1C, 0, 0},
        {'f', kit.snare, SNARE_NOTE, -1, FX_EXTENDED, 0xD3},
        {'c', kit.clap, DRUM_NOTE, -1, 0, 0},
        {'h', kit.closed_hat, HAT_NOTE, -1, 0, 0},
        {'g', kit.closed_hat, HAT_NOTE, 0x16, 0, 0},
        {'o', kit.open_hat, HAT_NOTE, -1, 0, 0},
        {'x', CRASH, HAT_NOTE, -1, 0, 0},
        {'i', IMPACT, DRUM_NOTE, -1, 0, 0},
        {'t', TOM, DRUM_NOTE, -1, 0, 0},
        {'r', RISER, 12, -1, 0, 0},
        {'R', kit.snare, SNARE_NOTE, 0x28, FX_EXTENDED, 0x92},
    };
    for (char symbol : grid) {
        if (symbol == ' ') continue;
        check_row(row);
        Cell& cell = pattern.at(row++, channel);
        if (symbol == '.') continue;
        bool known = false;
        for (const Hit& hit : KIT) {
            if (hit.symbol != symbol) continue;
            cell.sample = hit.instrument;
            cell.note = hit.note;
            // At -1 no volume effect is written, which leaves the cell's effect slot free for a
            // later fade or pattern break.
            if (hit.volume >= 0) {
                cell.effect = FX_VOLUME;
                cell.param = static_cast<std::uint8_t>(hit.volume);
            }
            if (hit.effect) {
                cell.effect = hit.effect;
                cell.param = hit.param;
            }
            known = true;
        }
        if (!known) throw std::invalid_argument("unknown drum");
    }
}

void chords(Pattern& pattern, int channel, int row, std::string_view tokens) {
    for (std::string_view token : split(tokens)) {
        check_row(row);
        Cell& cell = pattern.at(row++, channel);
        if (token == ".") continue;
        if (token[0] != ':' && token[0] != '/' && token[0] != '^') {
            // "Dm:20" splits at 2 into the chord "Dm" and the modifier ":20". Without a modifier
            // `end` is npos, which substr accepts as the whole token.
            const std::size_t end = token.find_first_of(":/^");
            const Chord chord = parse_chord(token.substr(0, end));
            cell.sample = chord.pad;
            // One note sounds the whole chord, because the quality has already picked the pad
            // sample. D (2) lands on 14, D-2.
            cell.note = place(chord.root, PAD_LOWEST);
            token.remove_prefix(end == std::string_view::npos ? token.size() : end);
        }
        apply_modifiers(cell, token);
    }
}

void bass_line(Pattern& pattern, int channel, int row, Instrument instrument, std::string_view bar_chords,
               std::string_view rhythm, int volume) {
    for (std::string_view name : split(bar_chords)) {
        const Chord chord = parse_chord(name);
        const int root = place(chord.root, BASS_LOWEST);
        // A separate counter walks the bar while `row` stays at its start, so a rhythm shorter
        // than 16 steps still leaves the next chord on its own bar line.
        int r = row;
        for (char symbol : rhythm) {
            if (symbol == ' ') continue;
            check_row(r);
            Cell& cell = pattern.at(r++, channel);
            int note = -1;
            switch (symbol) {
            case 'r': note = root; break;
            case 'o': note = root + 12; break;
            // For "Dm" the root is 14, so r, t, f and o give 14, 17, 21 and 26.
            case 'f': note = root + chord.steps[2]; break;
            case 't': note = root + chord.steps[1]; break;
            case '^':
                cell.effect = FX_VOLUME_SLIDE;
                cell.param = 0x0C;
                break;
            case '.': break;
            default: throw std::invalid_argument("unknown bass step");
            }
            if (note >= 0) {
                cell.note = note;
                cell.sample = instrument;
                if (volume >= 0) {
                    cell.effect = FX_VOLUME;
                    cell.param = static_cast<std::uint8_t>(volume);
                }
            }
        }
        row += BAR;
    }
}

void arpeggio(Pattern& pattern, int channel, int row, Instrument instrument, std::string_view bar_chords,
              std::string_view figure, int low_note, std::uint8_t volume) {
    for (std::string_view name : split(bar_chords)) {
        const Chord chord = parse_chord(name);
        const int root = place(chord.root, low_note);
        // Indexed by the figure's digits. "Dm" from low note 12 gives 14, 17, 21, 26, 29, 33 and
        // 38.
        const int tones[] = {root,      root + chord.steps[1],      root + chord.steps[2],
                             root + 12, root + 12 + chord.steps[1], root + 12 + chord.steps[2],
                             root + 24};
        int r = row;
        for (char symbol : figure) {
            if (symbol == ' ') continue;
            check_row(r);
            Cell& cell = pattern.at(r++, channel);
            if (symbol == '.') continue;
            if (symbol < '0' || symbol > '6') throw std::invalid_argument("unknown arpeggio step");
            const int note = tones[symbol - '0'];
            // Tested for the tones actually played, so a chord whose double octave lies too high
            // is accepted as long as the figure leaves out 6.
            if (note > 35) throw std::out_of_range("arpeggio above B-3");
            cell.note = note;
            cell.sample = instrument;
            cell.effect = FX_VOLUME;
            cell.param = volume;
        }
        row += BAR;
    }
}

void chord_arpeggio(Pattern& pattern, int channel, int row, Instrument instrument, std::string_view bar_chords,
                    std::string_view rhythm, int low_note) {
    for (std::string_view name : split(bar_chords)) {
        const Chord chord = parse_chord(name);
        // The two offsets share one byte, the middle tone in the high digit: minor gives 0x37,
        // major 0x47, sus 0x27.
        const auto steps = static_cast<std::uint8_t>(chord.steps[1] << 4 | chord.steps[2]);
        int r = row;
        for (char symbol : rhythm) {
            if (symbol == ' ') continue;
            check_row(r);
            Cell& cell = pattern.at(r++, channel);
            switch (symbol) {
            case 'x':
                cell.note = place(chord.root, low_note);
                cell.sample = instrument;
                // A struck note needs the arpeggio on its own row too, so it goes on into the case
                // that sets it.
                [[fallthrough]];
            case '-':
                // The effect number is 0, the same as in an empty cell; the non-zero param is what
                // marks the slot as taken for helpers such as `fade_out`.
                cell.effect = FX_ARPEGGIO;
                cell.param = steps;
                break;
            case '^':
                cell.effect = FX_VOLUME_SLIDE;
                cell.param = 0x0C;
                break;
            case '.': break;
            default: throw std::invalid_argument("unknown arpeggio rhythm step");
            }
        }
        row += BAR;
    }
}

// Replaces any effect the cell had, including a note's volume, so call it after the parts are
// written. Row comes before channel here, unlike in the part writers.
void effect(Pattern& pattern, int row, int channel, std::uint8_t fx, std::uint8_t param) {
    check_row(row);
    Cell& cell = pattern.at(row, channel);
    cell.effect = fx;
    cell.param = param;
}
