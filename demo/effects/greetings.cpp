// Rippling title and greetings: the title waves in a band at the top while it fades in, then the
// greetings follow one line per eighth of a pattern, each four rows below the one it replaces.
#include "demo/effects/greetings.h"

#include "demo/data/cue_sheet.h"
#include "demo/data/ripple_picture.h"
#include "demo/music/player.h"
#include "demo/video/quit.h"

#include <cstring>

namespace {

constexpr std::uint8_t WAVE_MASK = 63;
constexpr std::uint8_t PHASE_START = 64;
constexpr std::uint8_t PHASE_STEP = 2;
// The title's fade runs while the phase steps from its start down to 0, a frame a step.
static_assert(PHASE_START / PHASE_STEP == GREETINGS_ENTRANCE_ROWS, "one frame for each row of the entrance");
constexpr std::uint8_t NO_ROW = 255;            // no music row takes this value
constexpr std::uint8_t TITLE_FIRST_ENTRY = 30;  // the title's fade writes entries 30..255
constexpr int TITLE_ENTRIES = 256 - TITLE_FIRST_ENTRY;
constexpr std::size_t CLEAR_ABOVE_LINE = 1920;  // the six rows above a new line

// Offsets of the picture's rows 0..60, the furthest a shifted band row reaches.
constexpr std::array<std::uint16_t, 61> PICTURE_ROW_OFFSETS = [] {
    std::array<std::uint16_t, 61> offsets{};
    for (std::size_t row = 0; row < offsets.size(); ++row) offsets[row] = static_cast<std::uint16_t>(FRAME_WIDTH * row);
    return offsets;
}();

// Moves every component one step towards the title's palette, then writes entries 30..255.
void fade_step(Palette& work) {
    for (std::size_t i = 0; i < work.size(); ++i)
        if (work[i] != RIPPLE_PALETTE[i]) ++work[i];
    set_palette(TITLE_FIRST_ENTRY, TITLE_ENTRIES, work.data() + 3 * TITLE_FIRST_ENTRY);
}

void show_band() { std::memcpy(screen().data(), back_buffer.data() + BAND_OFFSET, FRAME_WIDTH * BAND_ROWS); }

std::uint8_t next_phase(std::uint8_t phase) {
    phase = static_cast<std::uint8_t>(phase - PHASE_STEP);
    return phase == 0 ? PHASE_START : phase;
}

}  // namespace

// clang-format off
const std::array<std::uint8_t, 64> RIPPLE_WAVE = {
    5, 5, 6, 7, 7, 7, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 9, 9, 9, 8, 8, 8, 7, 7, 6, 6, 5,
    5, 5, 4, 3, 3, 3, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5,
};
// clang-format on

// clang-format off
const Text<GREETINGS_LINES> GREETINGS_TEXT = make_text(
    "                ",
    "THANXX FOR GFXS:",
    "    MIRELDA     ",
    "    KOSTAVIN    ",
    "                ",
    "                ",
    " SPECIAL THANX  ",
    "       TO:      ",
    "                ",
    "    ARVOLITH    ",
    "   BRISKWATER   ",
    "   CINDERMOTH   ",
    "    DELFARRO    ",
    "   EMBERGLADE   ",
    "  FENWICK LOOP  ",
    "    GRAVELUX    ",
    "   HOLLOWPINE   ",
    "    KESTRAVO    ",
    "  MARROWLIGHT   ",
    "    NIMBRALE    ",
    "    OSKELUND    ",
    "  PELLUCID ARC  ",
    "                ",
    "                ",
    "    AND TO      ",
    "  THESE GREAT   ",
    "    GROUPS:     ",
    "                ",
    "   QUILLMARSH   ",
    " TESSEL  ZYRANO ",
    "    ULMARETH    ",
    "    VANTISSE    ",
    "   WYRMGLASS    ",
    "  YSOLDE CREW   ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ");
// clang-format on

void compute_ripple_band(Frame frame, std::uint8_t phase) {
    std::uint8_t* band = frame.data() + BAND_OFFSET;
    for (std::size_t y = 0; y < BAND_ROWS; ++y) {
        const std::size_t v = y + 1;
        const std::size_t across = RIPPLE_WAVE[(v + phase) & WAVE_MASK];
        for (std::size_t x = 0; x < FRAME_WIDTH; ++x) {
            const std::size_t u = x + 1;
            const std::size_t down = RIPPLE_WAVE[(u + phase) & WAVE_MASK];
            const std::size_t source = PICTURE_ROW_OFFSETS[v + down] + u + across;
            band[FRAME_WIDTH * y + x] = static_cast<std::uint8_t>(RIPPLE_PICTURE[source] + RIPPLE_ENTRY_SHIFT);
        }
    }
}

void greetings_scene() {
    set_font_palette();
    std::uint8_t phase = PHASE_START;
    // What last set off a step: a music row in phase A, an eighth of a pattern in phase B, which
    // starts from phase A's last row.
    std::uint8_t last_trigger = NO_ROW;
    std::size_t line = 0;
    Palette work{};

    // Phase A: the title fades in, two steps whenever the music row changes; no Escape test.
    do {
        wait_retrace();
        show_band();
        compute_ripple_band(back_buffer, phase);
        const MusicPosition position = player_get_position();
        if (position.row != last_trigger) {
            last_trigger = position.row;
            fade_step(work);
            fade_step(work);
        }
        phase = static_cast<std::uint8_t>(phase - PHASE_STEP);
    } while (phase != 0);
    phase = PHASE_START;

    // Phase B: a greetings line at every eighth of a pattern, until the last position is used.
    for (;;) {
        wait_retrace();
        if (escape_pressed()) quit_demo();
        show_band();
        compute_ripple_band(back_buffer, phase);
        const MusicPosition position = player_get_position();
        if (position.order >= CUE_GREETINGS_END.order) return;
        const std::uint8_t eighth = static_cast<std::uint8_t>(position.row / 8);
        if (eighth != last_trigger) {
            last_trigger = eighth;
            if (line < SCROLL_STEPS) {
                const std::size_t p = SCROLL_POSITIONS[line];
                std::memset(screen().data() + p - CLEAR_ABOVE_LINE, 0, CLEAR_ABOVE_LINE);
                draw_text_line(screen(), static_cast<std::uint16_t>(p), text_line(GREETINGS_TEXT, line));
                ++line;
            }
        }
        phase = next_phase(phase);
    }
}
