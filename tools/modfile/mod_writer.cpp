// Serialises a four-channel module into the ProTracker layout: header, sample table, order list,
// signature, patterns, then the sample data.
#include "mod_writer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace modfile {
namespace {

// Amiga periods at finetune 0, C-1 to B-3.
// clang-format off
constexpr std::array<std::uint16_t, NOTES> PERIODS = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};
// clang-format on

void fail(const std::string& why) { throw std::invalid_argument("cannot write the module: " + why); }

// Fills a fixed-width field: the text, then zero bytes up to `width`, so "square" in a 22-byte
// field is followed by 16 zeros. Text that is too long throws instead of being cut, and text of
// exactly `width` characters has no terminating zero.
void put_text(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width, const char* what) {
    if (text.size() > width) fail(std::string(what) + " \"" + text + "\" is longer than " + std::to_string(width));
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), width - text.size(), 0);
}

// High byte first, the byte order of the format. Bits above the low 16 would be lost, so callers
// pass halved lengths: MAX_SAMPLE_BYTES / 2 is 65535, the largest value that fits.
void put_word(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// Runs before the sample's header is written, because put_sample_header halves lengths and masks
// the finetune without checking. `number` counts from 1 and only serves the messages.
void check_sample(const Sample& sample, int number) {
    const std::string which = "sample " + std::to_string(number);
    if (sample.data.size() % 2 != 0) fail(which + " has an odd length");
    if (sample.data.size() > MAX_SAMPLE_BYTES) fail(which + " is longer than " + std::to_string(MAX_SAMPLE_BYTES));
    if (sample.finetune < -8 || sample.finetune > 7) fail(which + " has a finetune outside -8..7");
    if (sample.volume > 64) fail(which + " has a volume above 64");
    if (sample.loop_start % 2 != 0 || sample.loop_length % 2 != 0) fail(which + " has an odd loop");
    // Lengths of 0 and 2 mean no loop, so the start is not held against the data then; an empty
    // sample with the default fields passes.
    if (sample.loop_length > 2 && sample.loop_start + sample.loop_length > sample.data.size())
        fail(which + " loops past its end");
}

// Appends exactly 30 bytes: 22 of name, 2 of length, 1 of finetune, 1 of volume and 2 each for
// loop start and loop length. Lengths and offsets are counted in 16-bit words, hence the halving.
void put_sample_header(std::vector<std::uint8_t>& out, const Sample& sample) {
    put_text(out, sample.name, 22, "a sample name");
    put_word(out, static_cast<std::uint32_t>(sample.data.size() / 2));
    // Keeps the low four bits as a signed nibble: 7 stays 0x7, -1 becomes 0xF and -8 becomes 0x8.
    out.push_back(static_cast<std::uint8_t>(sample.finetune) & 0x0F);
    // An empty sample carries volume 0, as ProTracker writes it.
    out.push_back(sample.data.empty() ? 0 : sample.volume);
    const bool loops = sample.loop_length > 2;
    put_word(out, loops ? sample.loop_start / 2 : 0);
    put_word(out, loops ? sample.loop_length / 2 : 1);  // one word: no loop
}

// Packs a cell into four bytes, with the sample number split around the 12-bit period. Period 428
// (0x1AC), sample 31 (0x1F), effect 0xF and parameter 6 give 11 AC FF 06.
void put_cell(std::vector<std::uint8_t>& out, const Cell& cell) {
    if (cell.period > 0xFFF) fail("a period above 0xFFF");
    if (cell.sample > SAMPLES) fail("a cell names sample " + std::to_string(cell.sample));
    if (cell.effect > 0xF) fail("an effect above 0xF");
    out.push_back(static_cast<std::uint8_t>((cell.sample & 0xF0) | (cell.period >> 8)));
    out.push_back(static_cast<std::uint8_t>(cell.period & 0xFF));
    out.push_back(static_cast<std::uint8_t>(((cell.sample & 0x0F) << 4) | cell.effect));
    out.push_back(cell.param);
}

}  // namespace

// Zero doubles as the out-of-range answer, so the -1 of a failed note_number also ends up as 0
// here.
std::uint16_t note_period(int note) { return note >= 0 && note < NOTES ? PERIODS[static_cast<std::size_t>(note)] : 0; }

// Natural notes carry a dash, so each name is two characters plus an octave digit. "C#2" gives (2
// - 1) * 12 + 1 = 13. Flats and lower-case letters match nothing and return -1.
int note_number(const std::string& name) {
    static constexpr std::array<const char*, 12> NAMES = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                          "F#", "G-", "G#", "A-", "A#", "B-"};
    if (name.size() != 3 || name[2] < '1' || name[2] > '3') return -1;
    for (std::size_t semitone = 0; semitone < NAMES.size(); ++semitone)
        if (name.compare(0, 2, NAMES[semitone]) == 0) return (name[2] - '1') * 12 + static_cast<int>(semitone);
    return -1;
}

// Unlike note_period, this throws for a note outside the range. The sample number is not checked
// until put_cell writes the cell.
Cell note_cell(int note, std::uint8_t sample, std::uint8_t effect, std::uint8_t param) {
    const std::uint16_t period = note_period(note);
    if (period == 0) fail("note " + std::to_string(note) + " is outside C-1..B-3");
    return Cell{period, sample, effect, param};
}

Cell effect_cell(std::uint8_t effect, std::uint8_t param) { return Cell{0, 0, effect, param}; }

// The fixed part takes 1084 bytes: 20 of title, 31 * 30 of sample headers, 2 for song length and
// restart, 128 of orders and 4 of signature. Each pattern adds 64 * 4 * 4 = 1024. Any invalid
// value throws, so a caller never receives a partial file.
std::vector<std::uint8_t> write_mod(const Module& module) {
    if (module.orders.empty() || module.orders.size() > MAX_ORDERS)
        fail("the song has " + std::to_string(module.orders.size()) + " orders (1..128)");
    // Needs the check for an empty order list first, since there would be no element to
    // dereference.
    const std::uint8_t highest = *std::max_element(module.orders.begin(), module.orders.end());
    if (highest >= module.patterns.size())
        fail("an order names pattern " + std::to_string(highest) + ", which is missing");

    std::vector<std::uint8_t> out;
    put_text(out, module.title, 20, "the title");
    for (int number = 1; number <= SAMPLES; ++number) {
        const Sample& sample = module.samples[static_cast<std::size_t>(number - 1)];
        check_sample(sample, number);
        put_sample_header(out, sample);
    }
    out.push_back(static_cast<std::uint8_t>(module.orders.size()));
    out.push_back(module.restart);
    out.insert(out.end(), module.orders.begin(), module.orders.end());
    // Unused order slots are filled with zeros so that the signature always lands at offset 1080.
    out.insert(out.end(), MAX_ORDERS - module.orders.size(), 0);
    for (const char letter : {'M', '.', 'K', '.'}) out.push_back(static_cast<std::uint8_t>(letter));
    // A player reads as many patterns as the highest one the orders name.
    for (std::size_t pattern = 0; pattern <= highest; ++pattern)
        for (const auto& row : module.patterns[pattern].rows)
            for (const Cell& cell : row) put_cell(out, cell);
    // No offsets are stored: a reader finds each sample by adding up the lengths in the headers,
    // so the data must follow in header order.
    for (const Sample& sample : module.samples)
        for (const std::int8_t value : sample.data) out.push_back(static_cast<std::uint8_t>(value));
    return out;
}

bool save_mod(const Module& module, const std::string& path) {
    // Built before the file is opened, so an invalid module throws without truncating an existing
    // file.
    const std::vector<std::uint8_t> bytes = write_mod(module);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out errors that buffering would hide; a failed open also
    // leaves the stream false.
    return static_cast<bool>(file.flush());
}

// Each cycle is half `amplitude`, half its negative. The loop spans whole cycles, so the wave
// continues evenly across the seam. With only 2 bytes in all, the loop length of 2 counts as no
// loop.
Sample square_wave_sample(int cycle, int cycles, std::int8_t amplitude) {
    if (cycle < 2 || cycle % 2 != 0 || cycles < 1) fail("a square wave needs an even cycle and at least one");
    Sample sample;
    sample.name = "square";
    sample.data.resize(static_cast<std::size_t>(cycle) * static_cast<std::size_t>(cycles));
    for (std::size_t i = 0; i < sample.data.size(); ++i)
        sample.data[i] = (i % static_cast<std::size_t>(cycle)) < static_cast<std::size_t>(cycle / 2)
                             ? amplitude
                             : static_cast<std::int8_t>(-amplitude);
    sample.loop_start = 0;
    sample.loop_length = static_cast<std::uint32_t>(sample.data.size());
    return sample;
}

Module fixture_module(const FixtureOptions& options) {
    if (options.orders < 1 || options.orders > MAX_ORDERS) fail("a fixture needs 1..128 orders");
    if (options.rows < 1 || options.rows > ROWS) fail("a fixture needs 1..64 rows");
    if (options.speed < 1 || options.speed > 0x1F) fail("a fixture's speed is 1..31");
    if (options.tempo < 0x20 || options.tempo > 0xFF) fail("a fixture's tempo is 32..255");
    Module module;
    module.title = "fixture";
    module.samples[0] = square_wave_sample(32, 64, 100);
    module.samples[0].volume = options.volume;
    module.restart = options.restart;
    module.patterns.resize(static_cast<std::size_t>(options.orders));
    for (int order = 0; order < options.orders; ++order) {
        module.orders.push_back(static_cast<std::uint8_t>(order));
        // The break sits in the last row to be played, on channel 3, because row 0 of the first
        // pattern uses channels 0 to 2. With `rows` = 1 they all share that row.
        if (options.rows < ROWS)
            module.patterns[static_cast<std::size_t>(order)].rows[static_cast<std::size_t>(options.rows - 1)][3] =
                effect_cell(FX_PATTERN_BREAK, 0);
    }
    auto& first_row = module.patterns[0].rows[0];
    first_row[0] = note_cell(note_number("C-2"), 1);
    // Speed and tempo use the same effect, told apart by value: below 0x20 is speed, the rest
    // tempo. The range checks above keep each option on its own side.
    first_row[1] = effect_cell(FX_SET_SPEED, static_cast<std::uint8_t>(options.speed));
    first_row[2] = effect_cell(FX_SET_SPEED, static_cast<std::uint8_t>(options.tempo));
    return module;
}

}  // namespace modfile
