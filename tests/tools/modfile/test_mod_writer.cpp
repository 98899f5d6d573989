// The module writer: the bytes of each field where a ProTracker reader looks for them, and the
// modules it refuses to write.
#include "mod_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Builds small modules in memory, passes them to the writer and checks the returned bytes at fixed
// file offsets. The offsets follow from each other: 20 title bytes, 31 * 30 = 930 bytes of sample
// records up to 950, 128 order bytes from 952 up to 1080, then four signature bytes. The other
// tests check the note name and period lookups, and that a valid module spoiled in one way at a
// time is refused with std::invalid_argument.
constexpr std::size_t SAMPLE_TABLE = 20;  // 31 records of 30 bytes
constexpr std::size_t SONG_LENGTH = 950;
constexpr std::size_t RESTART = 951;
constexpr std::size_t ORDERS = 952;
constexpr std::size_t SIGNATURE = 1080;
constexpr std::size_t PATTERNS = 1084;
constexpr std::size_t PATTERN_BYTES = 1024;

// Joins two bytes with the high one first, as MOD files store words: 0x01, 0x23 gives 0x123. There
// is no bounds check, so offset + 1 must lie inside the vector.
std::uint32_t word_at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

TEST(ModWriter, PutsEveryFieldWhereAReaderLooks) {
    modfile::Module module;
    module.title = "title";
    module.samples[0] = {"first", std::vector<std::int8_t>(10, 5), -3, 40, 0, 0};
    module.samples[1] = {"looped", std::vector<std::int8_t>(8, -7), 7, 64, 2, 6};
    module.patterns.resize(3);
    // The last row and channel of the last pattern, so a wrong pattern, row or channel stride
    // would move the cell away from where the test reads it.
    module.patterns[2].rows[63][3] = {0x123, 0x1F, modfile::FX_SET_SPEED, 0xAB};
    // Pattern 1 is in no order, yet the file must still hold three patterns, since readers take
    // the count from the highest order entry.
    module.orders = {2, 0, 2};
    module.restart = 1;
    const std::vector<std::uint8_t> bytes = modfile::write_mod(module);

    // Stops the test on a mismatch, because the checks below index the bytes directly. The sum is
    // 1084 + 3072 + 18 = 4174; the 29 empty samples add nothing.
    ASSERT_EQ(bytes.size(), PATTERNS + 3 * PATTERN_BYTES + 10 + 8);
    // The explicit length of 6 keeps the NUL in the expected string, so the padding after the
    // title is checked too.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), std::string("title\0", 6));
    struct Field {
        std::size_t offset;
        std::uint32_t value;
        const char* what;
    };
    const std::size_t first = SAMPLE_TABLE, second = SAMPLE_TABLE + 30, empty = SAMPLE_TABLE + 60;
    // Lengths and loop points are stored in two-byte words: the loop at byte 2 of 6 bytes becomes
    // 1 and 3. A sample without a loop still gets a loop length of 1.
    for (const Field& f : {
             Field{first + 22, 5, "first length in words"},
             Field{second + 22, 4, "second length in words"},
             Field{first + 26, 0, "no loop: start"},
             Field{first + 28, 1, "no loop: one word"},
             Field{second + 26, 1, "loop start in words"},
             Field{second + 28, 3, "loop length in words"},
             Field{empty + 22, 0, "empty length"},
             Field{empty + 28, 1, "empty loop length"},
         })
        EXPECT_EQ(word_at(bytes, f.offset), f.value) << f.what;
    // Single-byte fields. A finetune is a four-bit two's complement value, so -3 becomes 16 - 3 =
    // 0x0D.
    for (const Field& f : {
             Field{first + 24, 0x0D, "finetune -3 as a nibble"},
             Field{second + 24, 0x07, "finetune 7"},
             Field{first + 25, 40, "volume"},
             Field{empty + 25, 0, "an empty sample's volume"},
             Field{SONG_LENGTH, 3, "song length"},
             Field{RESTART, 1, "restart byte"},
             Field{ORDERS, 2, "first order"},
             Field{ORDERS + 2, 2, "third order"},
             Field{ORDERS + 3, 0, "unused order"},
         })
        EXPECT_EQ(bytes[f.offset], f.value) << f.what;
    EXPECT_EQ(std::string(bytes.begin() + SIGNATURE, bytes.begin() + PATTERNS), "M.K.");
    // Pattern 2, row 63, channel 3: sample high nibble and period, then sample low nibble and effect.
    const std::size_t cell = PATTERNS + 2 * PATTERN_BYTES + 63 * 16 + 3 * 4;
    // Sample 0x1F is split around the period: its 1 joins period 0x123 as 0x11, 0x23, and its F
    // joins effect 0xF as 0xFF. The parameter 0xAB follows.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + cell, bytes.begin() + cell + 4),
              (std::vector<std::uint8_t>{0x11, 0x23, 0xFF, 0xAB}));
    // Sample data follows the patterns without gaps, so the second sample starts right after the
    // first one's 10 bytes.
    const std::size_t data = PATTERNS + 3 * PATTERN_BYTES;
    EXPECT_EQ(bytes[data], 5);
    EXPECT_EQ(bytes[data + 10], static_cast<std::uint8_t>(-7));
}

TEST(ModWriter, NotesAreProTrackerPeriods) {
    struct Case {
        const char* name;
        int note;
        std::uint16_t period;
    };
    // Notes count semitones from C-1, twelve to an octave: F#2 is 12 + 6 = 18.
    for (const Case c :
         {Case{"C-1", 0, 856}, Case{"A-1", 9, 508}, Case{"C-2", 12, 428}, Case{"F#2", 18, 302}, Case{"B-3", 35, 113}}) {
        EXPECT_EQ(modfile::note_number(c.name), c.note) << c.name;
        EXPECT_EQ(modfile::note_period(c.note), c.period) << c.name;
    }
    for (const char* name : {"C-0", "C-4", "H-2", "C2", "c-2", ""}) EXPECT_EQ(modfile::note_number(name), -1) << name;
    EXPECT_EQ(modfile::note_period(-1), 0);
    EXPECT_EQ(modfile::note_period(modfile::NOTES), 0);
}

TEST(ModWriter, RefusesWhatAModuleCannotHold) {
    // Returns a new module on each call, so one case's damage can't reach the next.
    const auto valid = [] {
        modfile::Module module;
        module.patterns.resize(1);
        module.orders = {0};
        module.samples[0].data.assign(8, 1);
        return module;
    };
    // If the base module itself were refused, every case below would pass for the wrong reason.
    ASSERT_NO_THROW(modfile::write_mod(valid()));
    const std::vector<std::pair<const char*, std::function<void(modfile::Module&)>>> cases = {
        {"no orders", [](modfile::Module& m) { m.orders.clear(); }},
        {"129 orders", [](modfile::Module& m) { m.orders.assign(129, 0); }},
        {"missing pattern",
         [](modfile::Module& m) {
             m.orders = {0, 1};
         }},
        {"long title", [](modfile::Module& m) { m.title = std::string(21, 'x'); }},
        {"long sample name", [](modfile::Module& m) { m.samples[3].name = std::string(23, 'x'); }},
        {"odd sample", [](modfile::Module& m) { m.samples[0].data.resize(7); }},
        {"long sample", [](modfile::Module& m) { m.samples[0].data.resize(modfile::MAX_SAMPLE_BYTES + 2); }},
        {"loop past the end",
         [](modfile::Module& m) {
             // Both values are even, so only the end is at fault: 4 + 6 = 10 is past the 8 bytes
             // of data.
             m.samples[0].loop_start = 4;
             m.samples[0].loop_length = 6;
         }},
        {"odd loop", [](modfile::Module& m) { m.samples[0].loop_length = 3; }},
        {"finetune", [](modfile::Module& m) { m.samples[0].finetune = 8; }},
        {"volume", [](modfile::Module& m) { m.samples[0].volume = 65; }},
        {"sample 32", [](modfile::Module& m) { m.patterns[0].rows[0][0].sample = 32; }},
        {"period", [](modfile::Module& m) { m.patterns[0].rows[0][0].period = 0x1000; }},
        {"effect", [](modfile::Module& m) { m.patterns[0].rows[0][0].effect = 0x10; }},
    };
    for (const auto& [what, spoil] : cases) {
        modfile::Module module = valid();
        spoil(module);
        EXPECT_THROW(modfile::write_mod(module), std::invalid_argument) << what;
    }
    // Note 36 is one above B-3; here it must throw, whereas note_period returns 0 for a note out
    // of range.
    EXPECT_THROW(modfile::note_cell(36, 1), std::invalid_argument);
}

}  // namespace
