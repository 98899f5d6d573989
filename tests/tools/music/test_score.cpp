// Tests of the composer's notation: note names, tokens with volumes and effects, chord and bass
// placement, and the checks that keep a mistyped bar from shifting the rest of a part.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/music/phrasing.h"
#include "tools/music/score.h"

namespace {

// Feeds short pieces of notation to the parser and the pattern writers, then compares single cells
// with values worked out by hand. line, chords, bass_line and arpeggio take the channel before the
// row, while p.at and effect take the row first. The throwing cases cover bad names, bars of the
// wrong length and positions or notes past the end.
TEST(Score, NoteNamesCoverTheTrackerRange) {
    const struct {
        const char* name;
        int note;
    } CASES[] = {{"C-1", 0}, {"C#1", 1}, {"Bb1", 10}, {"C-2", 12}, {"F#2", 18}, {"A-3", 33}, {"B-3", 35}};
    for (const auto& c : CASES) EXPECT_EQ(parse_note(c.name), c.note) << c.name;
    // One fault each: octave below 1, octave above 3, unknown letter, missing dash, missing
    // octave.
    for (const char* bad : {"C-0", "C-4", "H-2", "C2", "C#-"})
        EXPECT_THROW(parse_note(bad), std::invalid_argument) << bad;
}

TEST(Score, TokensSetNotesVolumesFadesAndEffects) {
    Pattern p;
    // One token per row from row 10; volume digits are hexadecimal, and A-2 is 12 + 9 = 21.
    line(p, 3, 10, LEAD, "A-2:28 . ^ :10 E-2/433 /A02");
    EXPECT_EQ(p.at(10, 3).note, 21);
    EXPECT_EQ(p.at(10, 3).sample, LEAD);
    EXPECT_EQ(p.at(10, 3).effect, FX_VOLUME);
    EXPECT_EQ(p.at(10, 3).param, 0x28);
    EXPECT_EQ(p.at(11, 3).note, -1);
    EXPECT_EQ(p.at(12, 3).effect, FX_VOLUME_SLIDE);
    EXPECT_EQ(p.at(12, 3).note, -1);
    EXPECT_EQ(p.at(13, 3).param, 0x10);
    EXPECT_EQ(p.at(14, 3).effect, FX_VIBRATO);
    EXPECT_EQ(p.at(14, 3).param, 0x33);
    EXPECT_EQ(p.at(15, 3).effect, FX_VOLUME_SLIDE);
    EXPECT_EQ(p.at(15, 3).param, 0x02);
    EXPECT_EQ(p.at(15, 3).sample, 0);
    // C-2 takes row 63, the last one, so D-2 has no row left.
    EXPECT_THROW(line(p, 0, 63, LEAD, "C-2 D-2"), std::out_of_range);
}

TEST(Score, ChordsAndBassLandInTheirRanges) {
    // Pads: the root between G-1 and F#2, the sample chosen by the quality.
    const struct {
        const char* chord;
        int note;
        Instrument pad;
    } PADS[] = {
        {"G", 7, PAD_MAJOR}, {"F#m", 18, PAD_MINOR}, {"Dm", 14, PAD_MINOR}, {"Bb", 10, PAD_MAJOR}, {"Es", 16, PAD_SUS}};
    for (const auto& c : PADS) {
        Pattern p;
        // D is 2, below G-1 at 7, so it moves up an octave to 14. The s in Es means suspended: the
        // root is E, 4 + 12 = 16.
        chords(p, 2, 0, c.chord);
        EXPECT_EQ(p.at(0, 2).note, c.note) << c.chord;
        EXPECT_EQ(p.at(0, 2).sample, c.pad) << c.chord;
    }
    // Bass: roots between A-1 and G#2, octave, fifth and third from the chord, one bar each.
    Pattern p;
    // The rhythm restarts for each chord. Am has its fifth at 9 + 7 and its minor third at 9 + 3;
    // G# starts on row 16 with its major third at 20 + 4.
    bass_line(p, 1, 0, BASS, "Am G#", "r.o. f.t. ^... ....");
    EXPECT_EQ(p.at(0, 1).note, 9);
    EXPECT_EQ(p.at(2, 1).note, 21);
    EXPECT_EQ(p.at(4, 1).note, 16);
    EXPECT_EQ(p.at(6, 1).note, 12);
    EXPECT_EQ(p.at(8, 1).effect, FX_VOLUME_SLIDE);
    EXPECT_EQ(p.at(16, 1).note, 20);
    EXPECT_EQ(p.at(22, 1).note, 24);
}

TEST(Score, ArpeggioRefusesNotesAboveTheRange) {
    Pattern p;
    // Digits count chord tones upwards from note 12: 16, 19, 23, 28, 31, 35.
    arpeggio(p, 2, 0, ARP, "Em", "0123 45.. .... ....", 12, 0x20);
    EXPECT_EQ(p.at(5, 2).note, 35);
    EXPECT_EQ(p.at(0, 2).param, 0x20);
    // Index 6 lies two octaves above index 0, so it needs at least 12 + 24 = 36, past B-3 at 35.
    EXPECT_THROW(arpeggio(p, 2, 0, ARP, "G", "6", 12, 0x20), std::out_of_range);
}

TEST(Score, BarsMustBeSixteenRows) {
    EXPECT_NO_THROW(bars({"C-2 . . . . . . . . . . . . . . ."}));
    EXPECT_THROW(bars({"C-2 . . . . . . . . . . . . . ."}), std::invalid_argument);
    EXPECT_EQ(grid({"k.h. s.h. k.hk s.h."}), "k.h.s.h.k.hks.h.");
    EXPECT_THROW(grid({"k.h. s.h. k.hk s.h"}), std::invalid_argument);
    Pattern p;
    EXPECT_THROW(drums(p, 0, 0, "z"), std::invalid_argument);
}

TEST(Score, SingAddsVibratoOnlyToHeldNotes) {
    Pattern p;
    line(p, 3, 0, LEAD, "C-2 . . . . . ^ . . . D-2 . :20 .");
    // Vibrato starts four rows after a note and stops at the fade on row 6; D-2 on row 10 is not
    // held long enough.
    sing(p, 3, 4, 0x33);
    for (int row : {4, 5}) EXPECT_EQ(p.at(row, 3).effect, FX_VIBRATO) << row;
    for (int row : {1, 2, 3, 7, 8, 9, 11, 12, 13}) EXPECT_NE(p.at(row, 3).effect, FX_VIBRATO) << row;
}

TEST(Score, EndAfterBreaksInTheFirstFreeEffectSlot) {
    Pattern p;
    line(p, 0, 31, LEAD, "C-2/A02");
    line(p, 1, 31, LEAD, "C-2");
    end_after(p, 32);
    EXPECT_EQ(p.at(31, 0).effect, FX_VOLUME_SLIDE);
    EXPECT_EQ(p.at(31, 1).effect, FX_PATTERN_BREAK);
    EXPECT_EQ(p.at(31, 1).param, 0);
    EXPECT_EQ(p.at(31, 1).note, 12);
    // With the effect slot taken in every channel of row 15, the break has nowhere to go.
    for (int channel = 0; channel < CHANNELS; ++channel) effect(p, 15, channel, FX_VOLUME, 0x20);
    EXPECT_THROW(end_after(p, 16), std::invalid_argument);
}

}  // namespace
