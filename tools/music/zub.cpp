// "zub", the opening piece in D minor: a quiet intro under the first picture, bass and hats under
// the second, then the four-bar theme from the flash on (orders of two bars, one credit line each
// pair): stated under the third picture, back under the first and the last credit with a second
// tune between, and a coda of one and a half seconds that ends where the second module takes over.
#include <utility>
#include <vector>

#include "tools/music/phrasing.h"
#include "tools/music/songs.h"

namespace {

// The theme's progression (i VI III VII), two bars to an order.
constexpr std::string_view THEME_FIRST_HALF = "Dm Bb";
constexpr std::string_view THEME_SECOND_HALF = "F C";

constexpr std::string_view BEAT = "k.h. s.h. k.hk s.h.";
constexpr std::string_view BEAT_OPEN = "k.h. s.h. k.hk s.o.";
constexpr std::string_view BEAT_FILL = "k.h. s.hk S.sS s.RR";
constexpr std::string_view CLAPS = "k.h. c.h. ..h. c.h.";

constexpr std::string_view PULSE = "r..r ..r. o..r ..r.";

// The theme's melody in two halves, call and answer.
const std::string MELODY_MAIN_CALL = bars({
    "A-2 . . . . . . . G-2 . A-2 . C-3 . A-2 .",
    "F-2 . . . . . . . D-2 . F-2 . G-2 . . .",
});
const std::string MELODY_MAIN_ANSWER = bars({
    "A-2 . . . . . C-3 . . . A-2 . G-2 . F-2 .",
    "E-2 . . . . . . . . . ^ . C-2 . D-2 .",
});
// A second tune over the theme's chords for the middle credit, in two halves.
const std::string MELODY_SECOND_CALL = bars({
    "D-3 . . . C-3 . A-2 . . . . . F-2 . G-2 .",
    "A-2 . . . . . F-2 . G-2 . . . D-2 . . .",
});
const std::string MELODY_SECOND_ANSWER = bars({
    "C-3 . . . A-2 . F-2 . . . . . A-2 . C-3 .",
    "D-3 . . . C-3 . . . G-2 . . . E-2 . . .",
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

constexpr int TWO_BARS = 2 * BAR;

// Order 0, the first picture: pads, bells and a high shimmer.
Pattern opening() {
    Pattern p;
    chords(p, HARMONY, 0, held({"Dm:1C", "Bb:1C"}, BAR));
    line(p, TOP, 0, BELL, BELLS_OPENING);
    line(p, DRUMS, 0, SHIMMER, "D-2:18");
    effect(p, 0, LOW, FX_SPEED, 6);
    effect(p, 0, TOP, FX_SPEED, 125);
    end_after(p, TWO_BARS);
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
    end_after(p, TWO_BARS);
    return p;
}

// Order 2, the second picture: the bass line and offbeat hats start over a vamp of the theme's
// first two chords, the pluck figure moves up.
Pattern second_picture() {
    Pattern p;
    chords(p, HARMONY, 0, pads("Dm Bb Dm Bb"));
    bass_line(p, LOW, 0, BASS, "Dm Bb Dm Bb", PULSE);
    drums(p, DRUMS, 0,
          grid({"..h. ..h. ..h. ..h.", "..h. ..h. ..h. ..h.", "..h. ..h. ..h. ..h.", "..h. ..h. ..h. o.h."}));
    arpeggio(p, TOP, 0, PLUCK, "Dm Bb Dm Bb", "0.2.4.2.3.2.4.3.", 10, 0x1C);
    at_volume(p, LOW, 0x16);
    at_volume(p, HARMONY, 0x18);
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
    end_after(p, TWO_BARS);
    return p;
}

// Two bars of the full band: pads, the driving bass, a drum grid and the singing lead.
Pattern full_band(std::string_view progression, std::string_view first_bar, std::string_view last_bar,
                  std::string_view melody) {
    Pattern p;
    chords(p, HARMONY, 0, pads(progression));
    bass_line(p, LOW, 0, BASS, progression, DRIVE);
    drums(p, DRUMS, 0, grid({first_bar, last_bar}));
    p = with_lead(p, LEAD, melody);
    end_after(p, TWO_BARS);
    return p;
}

// The second credit, two bars at a time: claps and broken chords under the second tune, a
// lighter middle.
Pattern middle_credit(std::string_view progression, std::string_view first_bar, std::string_view last_bar,
                      std::string_view melody) {
    Pattern p;
    arpeggio(p, HARMONY, 0, ARP, progression, "0123 4321 0123 4321", 7, 0x1C);
    bass_line(p, LOW, 0, SUB_BASS, progression, "r... .... ..r. r...", 0x24);
    drums(p, DRUMS, 0, grid({first_bar, last_bar}));
    at_volume(p, DRUMS, 0x20);
    p = with_lead(p, LEAD, melody);
    at_volume(p, TOP, 0x28);
    end_after(p, TWO_BARS);
    return p;
}

// The coda under the pause before the module change: one hit on the tonic and the chord dying
// away, 15 rows of five ticks, 1.5 s, the pause's 105 display frames, so that the second module
// takes over where it ends.
constexpr int CODA_ROWS = 15;
constexpr std::uint8_t CODA_SPEED = 5;

Pattern coda() {
    Pattern p;
    drums(p, DRUMS, 0, "i");
    bass_line(p, LOW, 0, BASS, "Dm", WHOLE);
    chords(p, HARMONY, 0, "Dm");
    line(p, TOP, 0, BELL, "D-3 . . . A-2 . . . F-2");
    effect(p, 0, TOP, FX_SPEED, CODA_SPEED);
    fade_out(p, LOW, 1, CODA_ROWS - 1, 3);
    fade_out(p, HARMONY, 2, CODA_ROWS - 1, 3);
    fade_out(p, TOP, 9, CODA_ROWS - 1, 4);
    end_after(p, CODA_ROWS);
    return p;
}

}  // namespace

Song compose_zub() {
    enum : std::uint8_t {
        OPENING,
        OPENING_ANSWER,
        SECOND_PICTURE,
        BUILD_TO_FLASH,
        THEME_FLASH,
        THEME_ANSWER_FILL,
        THEME_CRASH,
        MIDDLE_FIRST,
        MIDDLE_LAST,
        THEME_ANSWER_ROLL,
        CODA,
    };
    std::vector<Pattern> patterns = {
        opening(),
        opening_answer(),
        second_picture(),
        build_to_flash(),
        full_band(THEME_FIRST_HALF, "i.h. s.h. k.hk s.h.", BEAT_OPEN, MELODY_MAIN_CALL),
        full_band(THEME_SECOND_HALF, BEAT, BEAT_FILL, MELODY_MAIN_ANSWER),
        full_band(THEME_FIRST_HALF, "x.h. s.h. k.hk s.h.", BEAT_OPEN, MELODY_MAIN_CALL),
        middle_credit(THEME_FIRST_HALF, "x.h. c.h. ..h. c.h.", CLAPS, MELODY_SECOND_CALL),
        middle_credit(THEME_SECOND_HALF, CLAPS, "k.h. c.h. S.sS s.RR", MELODY_SECOND_ANSWER),
        full_band(THEME_SECOND_HALF, BEAT_OPEN, "k.s. k.s. s.ss RRRR", MELODY_MAIN_ANSWER),
        coda(),
    };
    // The theme under the flash's picture, the first credit and the last; the second tune between.
    return song_of("glasswander: zub", std::move(patterns),
                   {OPENING, OPENING_ANSWER, SECOND_PICTURE, BUILD_TO_FLASH, THEME_FLASH, THEME_ANSWER_FILL,
                    THEME_CRASH, THEME_ANSWER_FILL, MIDDLE_FIRST, MIDDLE_LAST, THEME_CRASH, THEME_ANSWER_ROLL, CODA});
}
