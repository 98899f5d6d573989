// The text modes on the display: 9-dot character cells through the loaded font, attributes through
// the attribute controller palette and the DAC line by line, rows as high as the Maximum Scan Line
// register says, blinking characters and the blinking cursor.
#include "platform/text_display.h"

#include "platform/bios_text.h"
#include "platform/dac_colour.h"
#include "platform/pc.h"

#include <algorithm>

namespace pc {
namespace {

constexpr int COLUMNS = 80;
constexpr int CELL_WIDTH = 9;
constexpr int WIDTH = COLUMNS * CELL_WIDTH;
constexpr int FONT_CELL_BYTES = 32;

// The cursor shows for 8 refreshes and hides for 8; blinking characters go by 16 and 16.
constexpr std::uint32_t CURSOR_BLINK_FRAMES = 8;
constexpr std::uint32_t CHARACTER_BLINK_FRAMES = 16;

// The line-graphics codes carry their 8th column into the 9th so that boxes join up.
bool repeats_eighth_column(std::uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

constexpr std::array<std::uint8_t, 768> make_text_palette() {
    std::array<std::uint8_t, 768> palette{};
    for (int entry = 0; entry < 64; ++entry)
        for (int c = 0; c < 3; ++c) {
            const int high = (entry >> (2 - c)) & 1;
            const int low = (entry >> (5 - c)) & 1;
            palette[static_cast<std::size_t>(3 * entry + c)] = static_cast<std::uint8_t>(42 * high + 21 * low);
        }
    return palette;
}

}  // namespace

const std::array<std::uint8_t, 768> DEFAULT_TEXT_PALETTE = make_text_palette();

void render_text_display(const VgaState& state, std::span<std::uint32_t> pixels) {
    std::array<std::uint8_t, 768> dac = state.dac_at_frame_start;
    std::array<std::uint32_t, 16> colours{};
    auto update_colours = [&] {  // the 16 text colours through the attribute palette to the DAC
        for (std::size_t c = 0; c < colours.size(); ++c)
            colours[c] = widen_dac_colour(&dac[3u * (state.attribute_palette[c] & 0x3F)]);
    };
    update_colours();

    const int row_height = (state.crtc[CRTC_MAXIMUM_SCAN_LINE] & 0x1F) + 1;
    const int rows = std::min(state.text_rows, static_cast<int>(TEXT_MEMORY_SIZE / (2 * COLUMNS)));
    const int cursor_cell = state.crtc[CRTC_CURSOR_HIGH] << 8 | state.crtc[CRTC_CURSOR_LOW];
    const int cursor_start = state.crtc[CRTC_CURSOR_START] & 0x1F;
    const int cursor_end = state.crtc[CRTC_CURSOR_END] & 0x1F;
    const bool cursor_on =
        (state.crtc[CRTC_CURSOR_START] & CURSOR_OFF) == 0 && (state.frames_shown / CURSOR_BLINK_FRAMES) % 2 == 0;
    const bool blinking_shown = (state.frames_shown / CHARACTER_BLINK_FRAMES) % 2 == 0;

    std::size_t next_change = 0;
    for (int y = 0; y < VISIBLE_SCAN_LINES; ++y) {
        bool changed = false;
        while (next_change < state.dac_changes.size() && state.dac_changes[next_change].line <= y) {
            const DacChange& change = state.dac_changes[next_change++];
            std::copy(change.rgb, change.rgb + 3, dac.begin() + 3 * change.entry);
            changed = true;
        }
        if (changed) update_colours();

        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(WIDTH) * static_cast<std::size_t>(y);
        const int row = y / row_height;
        const int line = y % row_height;
        if (row >= rows) {
            std::fill(out, out + WIDTH, colours[0]);
            continue;
        }
        const bool cursor_line = cursor_on && line >= cursor_start && line <= cursor_end;
        for (int column = 0; column < COLUMNS; ++column) {
            const int cell = row * COLUMNS + column;
            const std::uint8_t character = state.text_memory[2u * static_cast<std::size_t>(cell)];
            const std::uint8_t attribute = state.text_memory[2u * static_cast<std::size_t>(cell) + 1];
            const std::uint32_t background = colours[(attribute >> 4) & 0x07];
            std::uint32_t foreground = colours[attribute & 0x0F];
            if ((attribute & 0x80) != 0 && !blinking_shown) foreground = background;

            unsigned bits =
                line < FONT_CELL_BYTES ? state.font[static_cast<std::size_t>(FONT_CELL_BYTES * character + line)] : 0;
            bits <<= 1;  // the 9th dot
            if (repeats_eighth_column(character)) bits |= (bits >> 1) & 1;
            if (cursor_line && cell == cursor_cell) bits = 0x1FF;
            for (int dot = 0; dot < CELL_WIDTH; ++dot) out[dot] = (bits & (0x100u >> dot)) ? foreground : background;
            out += CELL_WIDTH;
        }
    }
}

void reset_text_mode(VgaState& state, int rows) {
    const bool eight_line_font = rows != 25;
    state.text_rows = rows;
    state.char_height = static_cast<int>(eight_line_font ? ROM_FONT_8X8_ROWS : ROM_FONT_8X16_ROWS);
    state.font.fill(0);
    for (int c = 0; c < static_cast<int>(ROM_FONT_GLYPHS); ++c) {
        const std::uint8_t* glyph = eight_line_font ? &ROM_FONT_8X8[ROM_FONT_8X8_ROWS * static_cast<std::size_t>(c)]
                                                    : &ROM_FONT_8X16[ROM_FONT_8X16_ROWS * static_cast<std::size_t>(c)];
        std::copy(glyph, glyph + state.char_height, state.font.begin() + FONT_CELL_BYTES * c);
    }
    // Cell height, and the cursor on the two lines above the bottom of the cell (8 x 8: the last two).
    state.crtc[CRTC_MAXIMUM_SCAN_LINE] = static_cast<std::uint8_t>(0x40 | (state.char_height - 1));
    state.crtc[CRTC_CURSOR_START] = eight_line_font ? 6 : 13;
    state.crtc[CRTC_CURSOR_END] = eight_line_font ? 7 : 14;
    state.crtc[CRTC_CURSOR_HIGH] = 0;
    state.crtc[CRTC_CURSOR_LOW] = 0;
    state.cursor_row = 0;
    state.cursor_column = 0;
    for (std::size_t i = 0; i < state.text_memory.size(); i += 2) {
        state.text_memory[i] = ' ';
        state.text_memory[i + 1] = 0x07;
    }
}

}  // namespace pc
