// "ix", the second piece in E minor: a driving build under the tunnel with accents every 16
// rows, a calm half-time section for the dissolves and the lens, offbeat hats and bass under the
// dot logo (its flashes fall on rows 2, 6, 10, ...), a broken beat under the rotozoom that empties
// out as it fades, the anthem under the greetings (entered with a pickup at one row per display
// frame) and a held ending. It has its own dry, hard kit and a pulse lead, a quicker pace than
// the first piece and the tracker's phrasing: chord arpeggios, portamento and slides, note delays
// and sample offsets.
#include <utility>
#include <vector>

#include "demo/data/cue_sheet.h"
#include "tools/music/phrasing.h"
#include "tools/music/songs.h"

namespace {

constexpr std::string_view PROGRESSION_TUNNEL = "Em D C D";  // i VII VI VII
constexpr std::string_view PROGRESSION_LENS = "Am Em C B";   // iv i VI V
constexpr std::string_view PROGRESSION_LOGO = "Em G D A";    // i III VII IV
constexpr std::string_view PROGRESSION_ROTO = "C D Bm Em";   // VI VII v i
constexpr std::string_view PROGRESSION_THEME = "Em C G D";   // i VI III VII

// Kick on the beat, hats on the offbeats (rows 2, 6, 10, 14 of every bar).
constexpr std::string_view FLOOR = "k.h. k.h. k.h. k.h.";
constexpr std::string_view FLOOR_CRASH = "x.h. k.h. k.h. k.h.";
constexpr std::string_view DRIVE_BEAT = "k.h. c.h. k.h. c.hh";
constexpr std::string_view DRIVE_CRASH = "x.h. c.h. k.h. c.hh";
constexpr std::string_view HALF = "k.h. ..hf s.h. ..hk";
constexpr std::string_view LOGO_BEAT = "k.o. k.o. k.o. k.o.";
constexpr std::string_view LOGO_CLAPS = "k.o. c.o. k.o. c.o.";
constexpr std::string_view LOGO_CRASH = "x.o. c.o. k.o. c.o.";
constexpr std::string_view BROKEN = "k.hk s.hf .hk. s.ho";
constexpr std::string_view THEME_BEAT = "k.h. s.h. k.hk s.h.";
constexpr std::string_view THEME_OPEN = "k.o. s.o. k.ok s.o.";
constexpr std::string_view ROLL = "k.s. k.s. s.ss RRRR";

constexpr std::string_view ROLLING = "r.r. r.rr r.r. r.ro";
constexpr std::string_view OFFBEAT = "..r^ ..r^ ..o^ ..r^";
constexpr std::string_view OFFBEAT_LONG = "..r. .^r. .^o. .^r.";
constexpr std::string_view SLOW = "r... .... r... .o..";
constexpr std::string_view SYNCOPATED = "r..r ..r. .r.. r.o.";

const std::string TUNNEL_TUNE = bars({
    "B-2 . . . . . . . G-2/310 . . . E-2 . G-2 .",
    "A-2 . . . . . . . F#2 . . . D-2 . F#2 .",
    "G-2 . . . . . E-2 . . . G-2 . C-3/906 . B-2/906 .",
    "A-2 . . . . . . . . . . . F#2 . A-2/310 .",
});
const std::string TUNNEL_ANSWER = bars({
    "B-2 . . . . . E-3 . . . D-3 . B-2 . . .",
    "D-3 . . . . . A-2 . . . F#2 . A-2 . . .",
    "G-2 . . . E-2 . G-2 . C-3 . . . B-2 . G-2 .",
    "F#2 . . . . . . . /104 /104 /104 /104 ^ . . .",
});
const std::string LENS_BELLS = bars({
    "E-3 . . . . . C-3 . . . A-2 . . . . .",
    "B-2 . . . . . . . G-2 . . . E-2 . . .",
    "G-2 . . . . . E-2 . . . C-3 . . . . .",
    "B-2 . . . . . F#2 . . . D#3 . . . . .",
});
const std::string LENS_TUNE = bars({
    "A-2 . . . . . . . C-3 . B-2/ED2 . A-2 . . .",
    "G-2 . . . . . . . E-2 . . . B-1 . . .",
    "C-2 . . . E-2 . G-2 . C-3 . . . B-2 . A-2 .",
    "B-2 . . . . . . . . . . . ^ . . .",
});
const std::string LENS_ANSWER = bars({
    "E-3 . . . . . D-3 . C-3 . . . B-2 . A-2 .",
    "B-2 . . . . . . . G-2 . A-2 . B-2 . . .",
    "C-3 . . . . . B-2 . G-2 . . . E-2 . G-2 .",
    "F#2 . . . . . . . D#2 . . . F#2 . . .",
});
const std::string LENS_STRINGS = bars({
    "C-2 . . . . . . . . . . . E-2 . . .",
    "E-2 . . . . . . . B-1 . . . . . . .",
    "E-2 . . . . . . . G-2 . . . . . . .",
    "F#2 . . . . . . . D#2 . . . . . . .",
});
const std::string LOGO_CHOIR = held({"E-2:20", "D-2:20", "D-2:20", "C#2:20"}, BAR);
const std::string LOGO_TUNE = bars({
    "E-3 . . . . . D-3/308 . B-2 . . . . . G-2 .",
    "B-2 . . . . . . . D-3 . . . B-2 . . .",
    "A-2 . . . . . F#2 . . . A-2 . D-3 . . .",
    "C#3/038 /038 /038 /038 . . . . E-3 . . . C#3 . . .",
});
const std::string LOGO_ANSWER = bars({
    "G-3 . . . . . F#3 . E-3 . . . D-3 . B-2 .",
    "D-3 . . . . . . . B-2 . D-3 . G-3 . . .",
    "F#3 . . . . . E-3 . D-3 . . . A-2 . . .",
    "E-3 . . . . . . . C#3 . . . A-2 . . .",
});
const std::string LOGO_STRINGS = bars({
    "G-2 . . . . . . . B-2 . . . . . . .",
    "B-2 . . . . . . . G-2 . . . . . . .",
    "F#2 . . . . . . . A-2 . . . . . . .",
    "A-2 . . . . . . . E-2 . . . . . . .",
});
// Falling steps while the logo slides away.
const std::string SLIDE_TUNE = bars({
    "B-2 . A-2 . G-2 . F#2 . E-2 . . . . . . .",
    "D-3 . B-2 . A-2 . G-2 . D-2 . . . . . . .",
    "A-2 . F#2 . E-2 . D-2 . A-1 . . . . . . .",
    "C#2 . . . E-2 . . . A-2 . . . C#3 . E-3 .",
});
const std::string ROTO_TUNE = bars({
    "E-3 . . . . . . . D-3/ED2 . C-3 . . . G-2/310 .",
    "A-2 . . . . . . . F#2 . A-2 . D-3 . . .",
    "D-3 . . . . . B-2 . . . F#2 . . . D-2 .",
    "E-2 . . . . . . . G-2 . B-2 . E-3 . . .",
});
const std::string ROTO_ANSWER = bars({
    "G-3 . . . . . E-3 . . . C-3 . . . E-3 .",
    "F#3 . . . . . D-3 . . . A-2 . . . F#2 .",
    "F#2 . . . . . D-3 . . . B-2 . . . F#2 .",
    "G-2 . . . . . . . /201 /201 /201 /201 . . ^ .",
});
const std::string ROTO_STRINGS = bars({
    "C-2 . . . . . . . E-2 . . . . . . .",
    "D-2 . . . . . . . F#2 . . . . . . .",
    "D-2 . . . . . . . B-1 . . . . . . .",
    "B-1 . . . . . . . E-2 . . . . . . .",
});
constexpr std::string_view THEME_TUNE_OPENING = "E-3 . . . B-2 . . . G-2 . A-2 . B-2 . . .";
constexpr std::string_view THEME_TUNE_CLOSE = "F#3 . . . . . . . D-3 . . . A-2 . . .";
const std::string THEME_TUNE = bars({
    THEME_TUNE_OPENING,
    "C-3 . . . . . B-2 . A-2 . . . G-2 . . .",
    "B-2 . . . D-3 . . . G-3 . . . F#3 . E-3 .",
    THEME_TUNE_CLOSE,
});
const std::string THEME_ANSWER = bars({
    "E-3 . . . B-2 . . . G-2 . A-2 . B-2 . E-3 .",
    "G-3 . . . . . E-3 . C-3 . . . E-3 . . .",
    "D-3 . . . . . B-2 . G-2 . . . B-2 . D-3 .",
    "E-3 . . . . . . . D-3 . . . ^ . . .",
});
const std::string THEME_RISE = bars({
    "B-2 . . . E-3 . . . G-3 . . . F#3 . E-3 .",
    "E-3 . . . . . G-3 . . . E-3 . C-3 . . .",
    "D-3 . . . G-3 . . . B-2 . . . D-3 . . .",
    "F#3 . . . . . . . A-3/308 . . . F#3 . D-3 .",
});
const std::string THEME_STRINGS = bars({
    "G-2 . . . . . . . B-2 . . . . . . .",
    "G-2 . . . . . . . E-2 . . . . . . .",
    "D-2 . . . . . . . G-2 . . . . . . .",
    "A-2 . . . . . . . F#2 . . . . . . .",
});

// The piece's pace: five ticks a row at 125 beats per minute, a row of 0.1 s (seven display
// frames), quicker than the first piece's 0.12 s.
constexpr std::uint8_t SPEED = 5;
constexpr std::uint8_t BPM = 125;

// Order 0: the tunnel starts (under the volume ramp) with a pad swell, kick and a racing chord
// arpeggio.
Pattern tunnel_start() {
    Pattern p;
    chords(p, HARMONY, 0, held({"Em", "D", "C", "D"}, BAR));
    drums(p, DRUMS, 0, grid({FLOOR_CRASH, FLOOR, FLOOR_CRASH, FLOOR}), SECOND_KIT);
    chord_arpeggio(p, TOP, 0, ARP, PROGRESSION_TUNNEL, "x-x- x-x- x-x- x-x-", 16);
    effect(p, 0, LOW, FX_SPEED, SPEED);
    effect(p, 0, HARMONY, FX_SPEED, BPM);
    return p;
}

// Order 1: the rolling bass joins.
Pattern tunnel_bass() {
    Pattern p;
    chords(p, HARMONY, 0, held({"Em", "D", "C", "D"}, BAR));
    drums(p, DRUMS, 0, grid({FLOOR_CRASH, FLOOR, FLOOR_CRASH, "k.h. k.h. k.hk c.cc"}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_TUNNEL, ROLLING);
    chord_arpeggio(p, TOP, 0, ARP, PROGRESSION_TUNNEL, "x-x- x-xx -x-x x-x-", 16);
    return p;
}

// Orders 2 and 3: claps and the tunnel tune; the answer ends in a riser into the dissolve.
Pattern tunnel_tune() {
    Pattern p;
    chords(p, HARMONY, 0, held({"Em", "D", "C", "D"}, BAR));
    drums(p, DRUMS, 0, grid({DRIVE_CRASH, DRIVE_BEAT, DRIVE_CRASH, DRIVE_BEAT}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_TUNNEL, ROLLING);
    return with_lead(p, GLASS_LEAD, TUNNEL_TUNE);
}

Pattern tunnel_answer() {
    Pattern p;
    chords(p, HARMONY, 0, held({"Em", "D", "C"}, BAR));
    drums(p, HARMONY, 48, "r", SECOND_KIT);
    drums(p, DRUMS, 0, grid({DRIVE_CRASH, DRIVE_BEAT, DRIVE_CRASH, ROLL}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_TUNNEL, ROLLING);
    return with_lead(p, GLASS_LEAD, TUNNEL_ANSWER);
}

// Order 4: a hit as the tunnel dissolves, then bells over a deep bass and the pad.
Pattern dissolve() {
    Pattern p;
    drums(p, DRUMS, 0, grid({"i... .... .... ....", "................", "..g. ..g. ..g. ..g.", "..g. ..g. ..g. ..h."}),
          SECOND_KIT);
    bass_line(p, LOW, 0, SUB_BASS, PROGRESSION_LENS, WHOLE, 0x20);
    chords(p, HARMONY, 0, held({"Am:20", "Em:20", "C:20", "B:20"}, BAR));
    line(p, TOP, 0, BELL, LENS_BELLS);
    return p;
}

// Orders 5 and 6: the lens bounces to a half-time beat; strings answer in the second.
Pattern lens(bool strings, std::string_view last_bar, const std::string& tune) {
    Pattern p;
    drums(p, DRUMS, 0, grid({HALF, HALF, HALF, last_bar}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_LENS, SLOW);
    if (strings)
        line(p, HARMONY, 0, STRINGS, LENS_STRINGS);
    else
        chords(p, HARMONY, 0, held({"Am", "Em", "C", "B"}, BAR));
    return with_lead(p, GLASS_LEAD, tune);
}

// Orders 7 and 8: the dot logo is written; offbeat hats and bass on the rows where it flashes.
Pattern logo_writing() {
    Pattern p;
    drums(p, DRUMS, 0, grid({"..o. ..o. ..o. ..o.", "..o. ..o. ..o. ..o.", LOGO_BEAT, LOGO_BEAT}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_LOGO, OFFBEAT, 0x24);
    arpeggio(p, HARMONY, 0, PLUCK, PROGRESSION_LOGO, "0.2. 3.2. 0.2. 4.2.", 7, 0x1C);
    line(p, TOP, 0, CHOIR, LOGO_CHOIR);
    return p;
}

Pattern logo_tune() {
    Pattern p;
    drums(p, DRUMS, 0, grid({LOGO_BEAT, LOGO_BEAT, LOGO_BEAT, "k.o. k.o. k.o. c.cc"}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_LOGO, OFFBEAT_LONG);
    arpeggio(p, HARMONY, 0, PLUCK, PROGRESSION_LOGO, "0.2. 3.2. 0.2. 4.2.", 7, 0x22);
    return with_lead(p, GLASS_LEAD, LOGO_TUNE);
}

// Orders 9 to 11: the logo turns, claps on the backbeat, a crash at each start; then it slides
// off to falling steps with a roll into the rotozoom.
Pattern logo_turning(std::string_view first_bar, std::string_view last_bar, bool strings, const std::string& tune) {
    Pattern p;
    drums(p, DRUMS, 0, grid({first_bar, LOGO_CLAPS, LOGO_CLAPS, last_bar}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_LOGO, OFFBEAT_LONG);
    if (strings)
        line(p, HARMONY, 0, STRINGS, LOGO_STRINGS);
    else
        arpeggio(p, HARMONY, 0, ARP, PROGRESSION_LOGO, "0232 0232 0232 0432", 7, 0x1C);
    return with_lead(p, GLASS_LEAD, tune);
}

// Orders 12 and 13: a broken beat under the turning window.
Pattern rotozoom(bool strings, const std::string& tune) {
    Pattern p;
    drums(p, DRUMS, 0,
          grid({strings ? BROKEN : "x.hk s.h. .hk. s.ho", BROKEN, BROKEN, strings ? "k.hk s.hk s.ss RRRR" : BROKEN}),
          SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_ROTO, SYNCOPATED);
    if (strings)
        line(p, HARMONY, 0, STRINGS, ROTO_STRINGS);
    else
        arpeggio(p, HARMONY, 0, PLUCK, PROGRESSION_ROTO, "0.2. 4.2. 3.2. 4.2.", 7, 0x20);
    return with_lead(p, GLASS_LEAD, tune);
}

// Order 14: the window fades to black and the music empties with it: the beat stops, the pad
// and the bells fade, a riser lifts into the greetings.
Pattern fade_to_black() {
    Pattern p;
    drums(p, DRUMS, 0, grid({"k.h. s.h. k.h. s.h.", "k... .... .... ....", "................", "r..............."}),
          SECOND_KIT);
    bass_line(p, LOW, 0, SUB_BASS, PROGRESSION_ROTO, WHOLE, 0x20);
    chords(p, HARMONY, 0, held({"C:28", "D:28", "Bm:28", "Em:20"}, BAR));
    line(p, TOP, 0, BELL,
         bars({"E-3 . . . . . . . D-3 . . . C-3 . . .", "A-2 . . . . . . . F#2 . . . . . . .",
               "F#2 . . . . . . . D-2 . . . . . . .", "B-1 . . . . . . . . . . . . . . ."}));
    line(p, LOW, 56, SUB_BASS, "/202 /202 /203 /203 /204 /204 /206 /206");  // the bass sinks away
    fade_out(p, HARMONY, 36, 63, 1);
    fade_out(p, LOW, 52, 63, 1);
    return p;
}

// Orders 16 to 19: the anthem under the greetings, a new line every eight rows.
Pattern theme(std::string_view first_bar, std::string_view last_bar, Instrument harmony, const std::string& tune) {
    Pattern p;
    drums(p, DRUMS, 0, grid({first_bar, THEME_BEAT, THEME_OPEN, last_bar}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_THEME, DRIVE);
    if (harmony == STRINGS)
        line(p, HARMONY, 0, STRINGS, THEME_STRINGS);
    else if (harmony == ARP)
        arpeggio(p, HARMONY, 0, ARP, PROGRESSION_THEME, "0234 3204 2343 2054", 7, 0x1C);
    else
        chords(p, HARMONY, 0, held({"Em", "C", "G", "D"}, BAR));
    return with_lead(p, GLASS_LEAD, tune);
}

// The greetings' entrance: a pickup of one beat in which every row lasts one tick of 1/70 s,
// the time of a display frame, so the music row changes on each of the scene's first frames.
// Two bars of the anthem follow at its own pace.
constexpr int ENTRANCE_ROWS = GREETINGS_ENTRANCE_ROWS;
constexpr std::uint8_t ENTRANCE_SPEED = 1;
constexpr std::uint8_t ENTRANCE_BPM = 175;  // a tick of 2.5 / 175 s = 1/70 s

// A snare roll swelling from 32nds to 64ths (at the anthem's pace) over a dominant pad that
// swells by itself, and a rising B7 arpeggio that leads from D#3 into the tune's E-3; bass and
// lead hold back until the crash.
const std::string ENTRANCE_ROLL = bars({
    "F-3:0A . . . F-3:0D . . . F-3:10 . . . F-3:13 . . .",
    "F-3:16 . F-3:19 . F-3:1C . F-3:1F . F-3:22 . F-3:25 . F-3:28 . F-3:2B .",
});
const std::string ENTRANCE_RUN = bars({
    "F#1:14 . . . A-1:16 . . . B-1:18 . . . D#2:1A . . .",
    "F#2:1C . . . A-2:1E . . . B-2:20 . . . D#3:24 . . .",
});

// Order 15: the entrance, then the tune's opening bar and its closing bar over Em and D.
Pattern anthem_entrance() {
    Pattern p;
    line(p, DRUMS, 0, TIGHT_SNARE, ENTRANCE_ROLL);
    chords(p, HARMONY, 0, "B");
    line(p, LOW, 0, ARP, ENTRANCE_RUN);  // across from the roll

    drums(p, DRUMS, ENTRANCE_ROWS, grid({"x.h. s.h. k.hk s.h.", THEME_OPEN}), SECOND_KIT);
    bass_line(p, LOW, ENTRANCE_ROWS, BASS, "Em D", DRIVE);
    chords(p, HARMONY, ENTRANCE_ROWS, held({"Em", "D"}, BAR));
    line(p, TOP, ENTRANCE_ROWS, GLASS_LEAD, bars({THEME_TUNE_OPENING, THEME_TUNE_CLOSE}));
    sing(p, TOP, 4, LEAD_VIBRATO);

    // The pace goes into effect slots the parts leave free.
    effect(p, 0, HARMONY, FX_SPEED, ENTRANCE_SPEED);
    effect(p, 0, TOP, FX_SPEED, ENTRANCE_BPM);
    effect(p, ENTRANCE_ROWS, DRUMS, FX_SPEED, SPEED);
    effect(p, ENTRANCE_ROWS, LOW, FX_SPEED, BPM);
    return p;
}

// Order 20: the ending under the closing text, one hit and the tonic chord dying away.
Pattern ending() {
    Pattern p;
    drums(p, DRUMS, 0, "i", SECOND_KIT);
    line(p, DRUMS, 8, CHOIR, "E-2:20");
    bass_line(p, LOW, 0, BASS, "Em", WHOLE);
    chords(p, HARMONY, 0, "Em");
    line(p, TOP, 0, BELL, held({"E-3", "B-2", "G-2", "E-2", "B-1", "G-1", "E-1", "."}, 8));
    fade_out(p, LOW, 4, 40, 1);
    fade_out(p, HARMONY, 16, 60, 1);
    fade_out(p, DRUMS, 24, 60, 1);
    return p;
}

}  // namespace

Song compose_ix() {
    std::vector<Pattern> patterns = {
        tunnel_start(),                                                     // 0
        tunnel_bass(),                                                      // 1
        tunnel_tune(),                                                      // 2
        tunnel_answer(),                                                    // 3
        dissolve(),                                                         // 4
        lens(false, HALF, LENS_TUNE),                                       // 5
        lens(true, "k.h. s.h. s.ss RRRR", LENS_ANSWER),                     // 6
        logo_writing(),                                                     // 7
        logo_tune(),                                                        // 8
        logo_turning(LOGO_CRASH, LOGO_CLAPS, false, LOGO_ANSWER),           // 9
        logo_turning(LOGO_CRASH, LOGO_CLAPS, true, LOGO_TUNE),              // 10
        logo_turning(LOGO_CLAPS, ROLL, false, SLIDE_TUNE),                  // 11
        rotozoom(false, ROTO_TUNE),                                         // 12
        rotozoom(true, ROTO_ANSWER),                                        // 13
        fade_to_black(),                                                    // 14
        anthem_entrance(),                                                  // 15
        theme(THEME_BEAT, "k.h. s.hk S.sS s.RR", PAD_MINOR, THEME_ANSWER),  // 16
        theme("x.o. s.o. k.ok s.o.", THEME_OPEN, STRINGS, THEME_TUNE),      // 17
        theme(THEME_OPEN, THEME_OPEN, ARP, THEME_ANSWER),                   // 18
        theme("x.o. s.o. k.ok s.o.", ROLL, STRINGS, THEME_RISE),            // 19
        ending(),                                                           // 20
    };
    // After the ending the piece goes on with the anthem rather than the tunnel's build-up.
    return song_in_order("glasswander: ix", std::move(patterns), 15);
}
