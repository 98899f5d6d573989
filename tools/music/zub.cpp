// "zub", the opening piece in D minor: a quiet intro under the first picture, bass and hats under
// the second, a hit for the flash, a groove with the main melody (the opening's orders are short,
// so that each picture holds under ten seconds), three credit sections that each
// start with a crash (a release in the second, the peak in the third), and a short coda.
#include <utility>
#include <vector>

#include "tools/music/phrasing.h"
#include "tools/music/songs.h"

namespace {

// The three progressions: the main one (i VI III VII), the chorus (iv VI i V), the way home.
constexpr std::string_view PROGRESSION_MAIN = "Dm Bb F C";
constexpr std::string_view PROGRESSION_CHORUS = "Gm Bb Dm A";
constexpr std::string_view PROGRESSION_HOME = "Bb C Dm Dm";

constexpr std::string_view BEAT = "k.h. s.h. k.hk s.h.";
constexpr std::string_view BEAT_OPEN = "k.h. s.h. k.hk s.o.";
constexpr std::string_view BEAT_FILL = "k.h. s.hk S.sS s.RR";
constexpr std::string_view CLAPS = "k.h. c.h. ..h. c.h.";

constexpr std::string_view PULSE = "r..r ..r. o..r ..r.";

// The main melody over the main progression in two halves, the chorus melody and its answer.
const std::string MELODY_MAIN_CALL = bars({
    "A-2 . . . . . . . G-2 . A-2 . C-3 . A-2 .",
    "F-2 . . . . . . . D-2 . F-2 . G-2 . . .",
});
const std::string MELODY_MAIN_ANSWER = bars({
    "A-2 . . . . . C-3 . . . A-2 . G-2 . F-2 .",
    "E-2 . . . . . . . . . ^ . C-2 . D-2 .",
});
const std::string MELODY_CHORUS = bars({
    "G-2 . . . Bb2 . . . D-3 . . . C-3 . Bb2 .",
    "F-3 . . . . . D-3 . . . . . C-3 . D-3 .",
    "A-2 . . . . . . . F-2 . A-2 . D-3 . . .",
    "C#3 . . . . . . . E-3 . . . . . ^ .",
});
const std::string MELODY_CHORUS_ANSWER = bars({
    "G-2 . . . Bb2 . . . D-3 . . . G-3 . F-3 .",
    "F-3 . . . D-3 . . . C-3 . Bb2 . C-3 . D-3 .",
    "D-3 . . . . . . . . . . . A-2 . F-2 .",
    "E-2 . . . . . . . C#2 . . . E-2 . . .",
});
// A second tune over the main progression for the middle credit, and its climbing answer.
const std::string MELODY_SECOND = bars({
    "D-3 . . . C-3 . A-2 . . . . . F-2 . G-2 .",
    "A-2 . . . . . F-2 . G-2 . . . D-2 . . .",
    "C-3 . . . A-2 . F-2 . . . . . A-2 . C-3 .",
    "D-3 . . . C-3 . . . G-2 . . . E-2 . . .",
});
const std::string MELODY_SECOND_ANSWER = bars({
    "F-3 . . . E-3 . D-3 . . . . . A-2 . . .",
    "Bb2 . . . A-2 . F-2 . . . D-2 . F-2 . . .",
    "A-2 . . . . . C-3 . . . F-3 . . . E-3 .",
    "E-3 . . . . . . . D-3 . C-3 . . . . .",
});
const std::string MELODY_HOME = bars({
    "F-3 . . . D-3 . . . F-3 . . . G-3 . . .",
    "E-3 . . . . . . . C-3 . . . D-3 . E-3 .",
    "F-3 . . . . . . . E-3 . D-3 . . . . .",
    "D-3 . . . . . . . . . . . . . ^ .",
});
// Strings under the chorus, moving where the melody holds.
const std::string COUNTER_CHORUS = bars({
    "Bb1 . . . . . . . . . . . D-2 . . .",
    "D-2 . . . . . . . F-2 . . . . . . .",
    "F-2 . . . . . . . . . . . E-2 . D-2 .",
    "C#2 . . . . . . . A-1 . . . C#2 . . .",
});
// Glass bells over the intro, a call and its answer of two bars each.
const std::string BELLS_OPENING = bars({
    "A-2 . . . . . D-3 . . . . . E-3 . . .",
    "F-3 . . . . . . . . . . . D-3 . . .",
});
const std::string BELLS_ANSWER = bars({
    "C-3 . . . . . A-2 . . . . . G-2 . . .",
    "E-2 . . . . . . . . . . . A-2 . . .",
});

const std::string PADS_MAIN = held({"Dm", "Bb", "F", "C"}, BAR);
const std::string PADS_CHORUS = held({"Gm", "Bb", "Dm", "A"}, BAR);
const std::string PADS_HOME = held({"Bb", "C", "Dm", "Dm"}, BAR);

// The opening is paced for its pictures: two short orders each (three bars, then two, under the
// second), so that no picture waits long for the next.
constexpr int SHORT = 2 * BAR;
constexpr int THREE_BARS = 3 * BAR;

// Order 0, the first picture: pads, bells and a high shimmer.
Pattern opening() {
    Pattern p;
    chords(p, HARMONY, 0, held({"Dm:1C", "Bb:1C"}, BAR));
    line(p, TOP, 0, BELL, BELLS_OPENING);
    line(p, DRUMS, 0, SHIMMER, "D-2:18");
    effect(p, 0, LOW, FX_SPEED, 6);
    effect(p, 0, TOP, FX_SPEED, 125);
    end_after(p, SHORT);
    return p;
}

// Order 1: a deep bass and a plucked figure join; a riser leads to the second picture.
Pattern opening_answer() {
    Pattern p;
    chords(p, HARMONY, 0, held({"F:1C", "C:1C"}, BAR));
    line(p, TOP, 0, BELL, BELLS_ANSWER);
    bass_line(p, LOW, 0, SUB_BASS, "F C", WHOLE, 0x18);
    arpeggio(p, DRUMS, 0, PLUCK, "F", "0.2.3.2.4.2.3.2.", 10, 0x20);
    drums(p, DRUMS, BAR, "r...............");
    end_after(p, SHORT);
    return p;
}

// Order 2, the second picture: the bass line and offbeat hats start, the pluck figure moves up.
Pattern second_picture() {
    Pattern p;
    chords(p, HARMONY, 0, held({"Dm", "Bb", "F"}, BAR));
    bass_line(p, LOW, 0, BASS, "Dm Bb F", PULSE);
    drums(p, DRUMS, 0, grid({"..h. ..h. ..h. ..h.", "..h. ..h. ..h. ..h.", "..h. ..h. ..h. o.h."}));
    arpeggio(p, TOP, 0, PLUCK, "Dm Bb F", "0.2.4.2.3.2.4.3.", 10, 0x24);
    end_after(p, THREE_BARS);
    return p;
}

// Order 3: the kick comes in over C, a bar on the dominant rolls up to the flash.
Pattern build_to_flash() {
    Pattern p;
    chords(p, HARMONY, 0, held({"C", "A"}, BAR));
    bass_line(p, LOW, 0, BASS, "C", PULSE);
    bass_line(p, LOW, BAR, BASS, "A", "r.r. r.r. o.o. o.o.");
    drums(p, DRUMS, 0, grid({"k.h. k.h. k.h. k.hk", "s.s. s.s. ssss RRRR"}));
    arpeggio(p, TOP, 0, PLUCK, "C", "0.2.4.2.3.2.4.3.", 10, 0x28);
    arpeggio(p, TOP, BAR, PLUCK, "A", "0.1.2.3.0123 4321", 9, 0x2C);
    end_after(p, SHORT);
    return p;
}

// Pads, the driving bass over the progression, a drum grid and the singing lead.
Pattern full_band(std::string_view pads, std::string_view progression, const std::string& beat,
                  const std::string& melody) {
    Pattern p;
    chords(p, HARMONY, 0, pads);
    bass_line(p, LOW, 0, BASS, progression, DRIVE);
    drums(p, DRUMS, 0, beat);
    return with_lead(p, LEAD, melody);
}

// Orders 4 and 5: the flash hit, then the full groove with the two halves of the main melody.
Pattern groove(std::string_view pads, std::string_view progression, std::string_view first_bar,
               std::string_view last_bar, std::string_view melody) {
    Pattern p = full_band(pads, progression, grid({first_bar, last_bar}), std::string(melody));
    end_after(p, SHORT);
    return p;
}

// The chorus under a credit line: crash on the first row, melody over pads or strings.
Pattern chorus(std::string_view first_bar, std::string_view last_bar, const std::string& melody, bool strings) {
    Pattern p;
    if (strings)
        line(p, HARMONY, 0, STRINGS, COUNTER_CHORUS);
    else
        chords(p, HARMONY, 0, PADS_CHORUS);
    bass_line(p, LOW, 0, BASS, PROGRESSION_CHORUS, DRIVE);
    drums(p, DRUMS, 0, grid({first_bar, BEAT_OPEN, BEAT, last_bar}));
    return with_lead(p, LEAD, melody);
}

// Order 8, the second credit: claps and broken chords, a lighter middle.
Pattern middle_credit() {
    Pattern p;
    arpeggio(p, HARMONY, 0, ARP, PROGRESSION_MAIN, "0123 4321 0123 4321", 7, 0x1C);
    bass_line(p, LOW, 0, SUB_BASS, PROGRESSION_MAIN, "r... .... ..r. r...", 0x24);
    drums(p, DRUMS, 0, grid({"x.h. c.h. ..h. c.h.", CLAPS, CLAPS, "k.h. c.h. k.hk c.cc"}));
    return with_lead(p, LEAD, MELODY_SECOND);
}

// Order 9: the groove returns under the climbing answer.
Pattern middle_answer() {
    return full_band(PADS_MAIN, PROGRESSION_MAIN, grid({BEAT, BEAT_OPEN, BEAT, BEAT_FILL}), MELODY_SECOND_ANSWER);
}

// Order 11: the way home, a roll into the coda.
Pattern homecoming() {
    return full_band(PADS_HOME, PROGRESSION_HOME, grid({BEAT_OPEN, BEAT_OPEN, BEAT, "k.s. k.s. s.ss RRRR"}),
                     MELODY_HOME);
}

// Order 12, the coda: one hit on the tonic, bells dying away; half a pattern, then the loop.
Pattern coda() {
    Pattern p;
    drums(p, DRUMS, 0, "i");
    line(p, DRUMS, 8, SHIMMER, "D-2:20");
    bass_line(p, LOW, 0, BASS, "Dm", WHOLE);
    chords(p, HARMONY, 0, "Dm");
    line(p, TOP, 0, BELL, held({"D-3", "A-2", "F-2", "D-2"}, 8));
    fade_out(p, LOW, 4, 31, 1);
    fade_out(p, HARMONY, 12, 31, 1);
    fade_out(p, DRUMS, 16, 30, 1);
    effect(p, 31, DRUMS, FX_PATTERN_BREAK, 0);
    return p;
}

}  // namespace

Song compose_zub() {
    std::vector<Pattern> patterns = {
        opening(),                                                                                     // 0
        opening_answer(),                                                                              // 1
        second_picture(),                                                                              // 2
        build_to_flash(),                                                                              // 3
        groove(held({"Dm", "Bb"}, BAR), "Dm Bb", "i.h. s.h. k.hk s.h.", BEAT_OPEN, MELODY_MAIN_CALL),  // 4
        groove(held({"F", "C"}, BAR), "F C", BEAT, BEAT_FILL, MELODY_MAIN_ANSWER),                     // 5
        chorus("x.h. s.h. k.hk s.h.", BEAT_OPEN, MELODY_CHORUS, false),                                // 6
        chorus(BEAT, BEAT_FILL, MELODY_CHORUS_ANSWER, true),                                           // 7
        middle_credit(),                                                                               // 8
        middle_answer(),                                                                               // 9
        chorus("x.h. s.h. k.hk s.o.", "k.o. s.o. k.ok s.o.", MELODY_CHORUS, true),                     // 10
        homecoming(),                                                                                  // 11
        coda(),                                                                                        // 12
    };
    // One pattern per order; the coda leads back into the quiet intro.
    return song_in_order("glasswander: zub", std::move(patterns), 0);
}
