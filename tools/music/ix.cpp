// "ix", the second piece in E minor: a build under the tunnel that states the four-bar theme, a
// calm half-time section for the dissolves and the lens, a breakdown while the dot logo is
// written and the theme's drop as it turns (its flashes fall on rows 2, 6, 10, ...), a broken
// beat under the rotozoom that empties out as it fades, the theme as an anthem under the
// greetings (entered with a pickup at one row per display frame, then at a quicker pace) and a
// held ending as long as the closing fade and hold. It has its own dry, hard kit and a pulse
// lead and the tracker's phrasing: chord arpeggios, portamento and slides, note delays and
// sample offsets.
#include <utility>
#include <vector>

#include "demo/data/cue_sheet.h"
#include "tools/music/phrasing.h"
#include "tools/music/songs.h"

namespace {

constexpr std::string_view PROGRESSION_LENS = "Am Em C B";  // iv i VI V
constexpr std::string_view PROGRESSION_ROTO = "C D Bm Em";  // VI VII v i
constexpr std::string_view PROGRESSION_THEME = "Em C G D";  // i VI III VII

// Kick on the beat, hats on the offbeats (rows 2, 6, 10, 14 of every bar).
constexpr std::string_view FLOOR_CRASH = "x.h. k.h. k.h. k.h.";
constexpr std::string_view DRIVE_BEAT = "k.h. c.h. k.h. c.hh";
constexpr std::string_view DRIVE_CRASH = "x.h. c.h. k.h. c.hh";
constexpr std::string_view HALF = "k.h. ..hf s.h. ..hk";
constexpr std::string_view BROKEN = "k.hk s.hf .hk. s.ho";
constexpr std::string_view ROLL = "k.s. k.s. s.ss RRRR";
// The anthem's half-time beat at its quicker pace: the snare on the middle of each bar.
constexpr std::string_view ANTHEM_BEAT = "k.h. h.h. s.h. h.hk";
constexpr std::string_view ANTHEM_OPEN = "k.o. h.h. s.h. o.h.";
constexpr std::string_view ANTHEM_ROLL = "k.h. s.h. s.ss RRRR";

constexpr std::string_view ROLLING = "r.r. r.rr r.r. r.ro";
constexpr std::string_view SLOW = "r... .... r... .o..";
constexpr std::string_view SYNCOPATED = "r..r ..r. .r.. r.o.";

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

const std::string ROTO_TUNE = bars({
    "E-3 . . . . . . . D-3/ED2 . C-3 . . . G-2/310 .",
    "A-2 . . . . . . . F#2 . A-2 . D-3 . . .",
    "D-3 . . . . . B-2 . . . F#2 . . . D-2 .",
    "E-2 . . . . . . . G-2 . B-2 . E-3 . . .",
});

// The four-bar theme, call and answer; its first note struck hard (sample offset), the answer
// sliding up at its end into the call again.
const std::string THEME_TUNE_CALL = bars({
    "E-3/906 . . . B-2 . . . G-2 . A-2 . B-2 . . .",
    "C-3 . . . . . B-2 . A-2 . . . G-2 . . .",
});
const std::string THEME_TUNE_ANSWER = bars({
    "B-2 . . . D-3 . . . G-3 . . . F#3 . E-3 .",
    "F#3 . . . . . . . D-3 . . . A-2 . /101 /101",
});
const std::string THEME_TUNE = THEME_TUNE_CALL + THEME_TUNE_ANSWER;

const std::string THEME_STRINGS = bars({
    "G-2 . . . . . . . B-2 . . . . . . .",
    "G-2 . . . . . . . E-2 . . . . . . .",
    "D-2 . . . . . . . G-2 . . . . . . .",
    "A-2 . . . . . . . F#2 . . . . . . .",
});

// The breakdown's choir, and its second half rising to the drop.
const std::string LOGO_CHOIR = held({"E-2:0E", "D-2:0E"}, BAR);
const std::string LOGO_CHOIR_RISE = held({"D-2:0E", "C#2:16"}, BAR);
// A snare roll swelling through the breakdown's last bar.
const std::string BREAKDOWN_ROLL = bars({
    "F-3:04 . F-3:06 . F-3:08 . F-3:0A . F-3:0C . F-3:10 . F-3:14 F-3:18 F-3:1C F-3:20",
});

// The piece's pace: six ticks a row at 125 beats per minute, a row of 0.12 s, so that the dot
// logo's flashes (one every four rows) come about twice a second; the lens floats at seven ticks
// a row (0.14 s) and the anthem under the greetings runs at four (0.08 s), so that their 35 lines
// fit in under 25 s.
constexpr std::uint8_t SPEED = 6;
constexpr std::uint8_t BPM = 125;
constexpr std::uint8_t LENS_SPEED = 7;
constexpr std::uint8_t ANTHEM_SPEED = 4;

constexpr int TWO_BARS = 2 * BAR;

// Order 0: the tunnel starts under the volume ramp (63 display frames, 0.9 s) with a pad and a
// racing chord arpeggio; the first hit comes on row 8 (0.96 s), once the ramp is over.
Pattern tunnel_start() {
    Pattern p;
    chords(p, HARMONY, 0, held({"Em:20", "D:28"}, BAR));
    drums(p, DRUMS, 0, grid({"........ x.h. k.h.", "k.h. k.h. k.h. k.hk"}), SECOND_KIT);
    chord_arpeggio(p, TOP, 0, ARP, "Em D", "x-x- x-x- x-x- x-x-", 16);
    effect(p, 0, LOW, FX_SPEED, SPEED);
    effect(p, 1, LOW, FX_SPEED, BPM);
    end_after(p, TWO_BARS);
    return p;
}

// Order 1: the rolling bass joins.
Pattern tunnel_bass() {
    Pattern p;
    chords(p, HARMONY, 0, pads("C D"));
    drums(p, DRUMS, 0, grid({FLOOR_CRASH, "k.h. k.h. k.hk c.cc"}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, "C D", ROLLING);
    chord_arpeggio(p, TOP, 0, ARP, "C D", "x-x- x-xx -x-x x-x-", 16);
    end_after(p, TWO_BARS);
    return p;
}

// Two bars of the theme with the full band from `row` on: half 0 over Em C, half 1 over G D.
void theme_half(Pattern& p, int row, int half, std::string_view first_bar, std::string_view last_bar) {
    const std::string_view progression = half == 0 ? "Em C" : "G D";
    drums(p, DRUMS, row, grid({first_bar, last_bar}), SECOND_KIT);
    bass_line(p, LOW, row, BASS, progression, ROLLING);
    chords(p, HARMONY, row, pads(progression));
    line(p, TOP, row, GLASS_LEAD, half == 0 ? THEME_TUNE_CALL : THEME_TUNE_ANSWER);
}

Pattern theme(int half, std::string_view first_bar, std::string_view last_bar) {
    Pattern p;
    theme_half(p, 0, half, first_bar, last_bar);
    sing(p, TOP, 4, LEAD_VIBRATO);
    end_after(p, TWO_BARS);
    return p;
}

// The theme's answer with a roll and a riser into the dissolve.
Pattern theme_to_dissolve() {
    Pattern p = theme(1, DRIVE_CRASH, ROLL);
    drums(p, HARMONY, BAR, "r", SECOND_KIT);
    return p;
}

// The whole theme in one order, rolling into the rotozoom: the logo slides off over it.
Pattern theme_whole() {
    Pattern p;
    theme_half(p, 0, 0, DRIVE_CRASH, DRIVE_BEAT);
    theme_half(p, TWO_BARS, 1, DRIVE_CRASH, ROLL);
    sing(p, TOP, 4, LEAD_VIBRATO);
    return p;
}

// Order 4: a hit as the tunnel dissolves, then bells over a deep bass and the pad.
Pattern dissolve() {
    Pattern p;
    drums(p, DRUMS, 0, grid({"i... .... .... ....", "................", "..g. ..g. ..g. ..g.", "..g. ..g. ..g. ..h."}),
          SECOND_KIT);
    bass_line(p, LOW, 0, SUB_BASS, PROGRESSION_LENS, WHOLE, 0x14);
    chords(p, HARMONY, 0, held({"Am:14", "Em:14", "C:14", "B:14"}, BAR));
    line(p, TOP, 0, BELL, LENS_BELLS);
    at_volume(p, TOP, 0x20);
    return p;
}

// Orders 5 and 6: the lens bounces to a soft half-time beat, its tune twice, the second time
// rolling into the dot logo; the calm between the tunnel and the logo's drop.
Pattern lens(std::string_view first_bar, std::string_view last_bar) {
    Pattern p;
    drums(p, DRUMS, 0, grid({first_bar, HALF, HALF, last_bar}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_LENS, SLOW, 0x12);
    chords(p, HARMONY, 0, pads(PROGRESSION_LENS));
    at_volume(p, DRUMS, 0x14);
    at_volume(p, HARMONY, 0x12);
    p = with_lead(p, GLASS_LEAD, LENS_TUNE);
    at_volume(p, TOP, 0x18);
    effect(p, 0, LOW, FX_SPEED, LENS_SPEED);  // in place of the first bass note's volume
    return p;
}

// Orders 7 and 8: the breakdown while the dot logo is written: a soft pad and the choir, no beat
// and no bass; a riser and a swelling roll lead into the drop as the logo turns.
Pattern breakdown(std::string_view progression, bool rise) {
    Pattern p;
    chords(p, HARMONY, 0, pads(progression));
    for (int row : {0, BAR}) effect(p, row, HARMONY, FX_VOLUME, 0x0C);
    line(p, TOP, 0, CHOIR, rise ? LOGO_CHOIR_RISE : LOGO_CHOIR);
    arpeggio(p, LOW, 0, PLUCK, progression, "0.2. 3.2. 0.2. 4.2.", 7, 0x0B);
    effect(p, 0, DRUMS, FX_SPEED, SPEED);  // back to the piece's pace after the lens
    if (rise) {
        drums(p, HARMONY, BAR, "r", SECOND_KIT);
        line(p, DRUMS, BAR, TIGHT_SNARE, BREAKDOWN_ROLL);
    }
    end_after(p, TWO_BARS);
    return p;
}

// Orders 12 and 13: a broken beat under the turning window.
Pattern rotozoom(std::string_view first_bar, std::string_view last_bar) {
    Pattern p;
    drums(p, DRUMS, 0, grid({first_bar, BROKEN, BROKEN, last_bar}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_ROTO, SYNCOPATED);
    arpeggio(p, HARMONY, 0, PLUCK, PROGRESSION_ROTO, "0.2. 4.2. 3.2. 4.2.", 7, 0x20);
    return with_lead(p, GLASS_LEAD, ROTO_TUNE);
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

// The greetings' entrance: a pickup of one beat in which every row lasts one tick of 1/70 s,
// the time of a display frame, so the music row changes on each of the scene's first frames.
// The anthem's first bars follow at its own pace.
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

// Order 15: the entrance, then the theme's first two bars as the anthem.
Pattern anthem_entrance() {
    Pattern p;
    line(p, DRUMS, 0, TIGHT_SNARE, ENTRANCE_ROLL);
    chords(p, HARMONY, 0, "B");
    line(p, LOW, 0, ARP, ENTRANCE_RUN);  // across from the roll

    drums(p, DRUMS, ENTRANCE_ROWS, grid({"x.h. h.h. s.h. h.h.", ANTHEM_OPEN}), SECOND_KIT);
    bass_line(p, LOW, ENTRANCE_ROWS, BASS, "Em C", DRIVE);
    chords(p, HARMONY, ENTRANCE_ROWS, pads("Em C"));
    line(p, TOP, ENTRANCE_ROWS, GLASS_LEAD, THEME_TUNE_CALL);
    sing(p, TOP, 4, LEAD_VIBRATO);

    // The pace goes into effect slots the parts leave free.
    effect(p, 0, HARMONY, FX_SPEED, ENTRANCE_SPEED);
    effect(p, 0, TOP, FX_SPEED, ENTRANCE_BPM);
    effect(p, ENTRANCE_ROWS, DRUMS, FX_SPEED, ANTHEM_SPEED);
    effect(p, ENTRANCE_ROWS, LOW, FX_SPEED, BPM);
    return p;
}

// Orders 16 to 19: the whole theme as the anthem under the greetings, a new line every eight rows.
Pattern anthem(std::string_view first_bar, std::string_view last_bar, Instrument harmony, const std::string& tune) {
    Pattern p;
    drums(p, DRUMS, 0, grid({first_bar, ANTHEM_BEAT, ANTHEM_OPEN, last_bar}), SECOND_KIT);
    bass_line(p, LOW, 0, BASS, PROGRESSION_THEME, DRIVE);
    if (harmony == STRINGS)
        line(p, HARMONY, 0, STRINGS, THEME_STRINGS);
    else
        chords(p, HARMONY, 0, pads(PROGRESSION_THEME));
    return with_lead(p, GLASS_LEAD, tune);
}

// Order 20: the ending under the closing text, one hit and the tonic chord dying away; it lasts
// the closing fade and the final hold (273 display frames) and a little more.
constexpr int ENDING_ROWS = 50;

Pattern ending() {
    Pattern p;
    drums(p, DRUMS, 0, "i", SECOND_KIT);
    line(p, DRUMS, 8, CHOIR, "E-2:20");
    bass_line(p, LOW, 0, BASS, "Em", WHOLE);
    chords(p, HARMONY, 0, "Em");
    line(p, TOP, 0, BELL, held({"E-3", "B-2", "G-2", "E-2", "B-1", "G-1"}, 8));
    fade_out(p, LOW, 4, 40, 1);
    fade_out(p, HARMONY, 16, ENDING_ROWS - 2, 1);
    fade_out(p, DRUMS, 24, ENDING_ROWS - 2, 1);
    end_after(p, ENDING_ROWS);
    return p;
}

}  // namespace

Song compose_ix() {
    enum : std::uint8_t {
        TUNNEL_START,
        TUNNEL_BASS,
        THEME_CALL,
        THEME_ANSWER,
        THEME_TO_DISSOLVE,
        DISSOLVE,
        LENS,
        LENS_ROLL,
        BREAKDOWN,
        BREAKDOWN_RISE,
        THEME_WHOLE,
        ROTOZOOM,
        ROTOZOOM_ROLL,
        FADE_TO_BLACK,
        ANTHEM_ENTRANCE,
        ANTHEM,
        ANTHEM_STRINGS,
        ANTHEM_LAST,
        ENDING,
    };
    std::vector<Pattern> patterns = {
        tunnel_start(),
        tunnel_bass(),
        theme(0, DRIVE_CRASH, DRIVE_BEAT),
        theme(1, DRIVE_CRASH, DRIVE_BEAT),
        theme_to_dissolve(),
        dissolve(),
        lens("x.h. ..hf s.h. ..hk", HALF),
        lens(HALF, "k.h. s.h. s.ss RRRR"),
        breakdown("Em G", false),
        breakdown("D A", true),
        theme_whole(),
        rotozoom("x.hk s.h. .hk. s.ho", BROKEN),
        rotozoom(BROKEN, "k.hk s.hk s.ss RRRR"),
        fade_to_black(),
        anthem_entrance(),
        anthem("x.o. h.h. s.h. h.h.", ANTHEM_BEAT, PAD_MINOR, THEME_TUNE),
        anthem("x.o. h.h. s.h. h.h.", ANTHEM_OPEN, STRINGS, THEME_TUNE),
        anthem("x.o. h.h. s.h. h.h.", ANTHEM_ROLL, PAD_MINOR, THEME_TUNE),
        ending(),
    };
    // The theme in the tunnel, as the logo turns and slides, and as the anthem: orders 9 and 10
    // play the tunnel's patterns again.
    return song_of(
        "glasswander: ix", std::move(patterns),
        {TUNNEL_START,  TUNNEL_BASS,     THEME_CALL, THEME_TO_DISSOLVE, DISSOLVE,    LENS,        LENS_ROLL,
         BREAKDOWN,     BREAKDOWN_RISE,  THEME_CALL, THEME_ANSWER,      THEME_WHOLE, ROTOZOOM,    ROTOZOOM_ROLL,
         FADE_TO_BLACK, ANTHEM_ENTRANCE, ANTHEM,     ANTHEM_STRINGS,    ANTHEM,      ANTHEM_LAST, ENDING});
}
