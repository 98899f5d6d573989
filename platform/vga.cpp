// The VGA card and its beam: display memory, the DAC with its write latch, the CRT controller,
// input status register 1, and the refreshes that the beam's waits produce.
#include "platform/vga.h"

#include "platform/default_palette.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"
#include "platform/text_display.h"

#include <algorithm>

namespace pc {
namespace {

VgaState state;

// CRT controller values of a BIOS mode set that matter here: the Maximum Scan Line register
// (16-line character cells in text, double scan in mode 0x13) and the cursor shape.
constexpr std::uint8_t TEXT_MAXIMUM_SCAN_LINE = 0x4F;
constexpr std::uint8_t GRAPHICS_MAXIMUM_SCAN_LINE = 0x41;

std::uint8_t input_status(const BeamPosition& beam) {
    std::uint8_t status = 0;
    if (beam.line >= VISIBLE_SCAN_LINES || beam.horizontal_blank) status |= STATUS_DISPLAY_DISABLED;
    if (beam.line >= RETRACE_START_LINE && beam.line < RETRACE_END_LINE) status |= STATUS_VERTICAL_RETRACE;
    return status;
}

// Line 0 of a new frame: what the DAC holds now is what the frame starts with.
void begin_frame() {
    state.dac_at_frame_start = state.dac;
    state.dac_changes.clear();
}

// The vertical retrace begins: the display shows the frame just scanned.
void begin_retrace() {
    state.beam = {RETRACE_START_LINE, false};
    if (display_is_open()) {
        refresh_display(state);
        ++state.frames_shown;
    }
}

// Moves the beam to the next change of input status register 1.
void advance_beam() {
    BeamPosition& beam = state.beam;
    if (beam.line < VISIBLE_SCAN_LINES) {
        if (!beam.horizontal_blank) {
            beam.horizontal_blank = true;
        } else if (beam.line + 1 < VISIBLE_SCAN_LINES) {
            beam = {beam.line + 1, false};
        } else {
            begin_retrace();
        }
    } else if (beam.line == RETRACE_START_LINE) {
        beam = {RETRACE_END_LINE, false};
    } else {
        beam = {0, false};
        begin_frame();
    }
}

void set_dac_entry(std::uint8_t entry, const std::uint8_t rgb[3]) {
    std::copy(rgb, rgb + 3, state.dac.begin() + 3 * entry);
    const int line = dac_change_line(state.beam);
    if (line < VISIBLE_SCAN_LINES)
        state.dac_changes.push_back({static_cast<std::uint16_t>(line), entry, {rgb[0], rgb[1], rgb[2]}});
}

void write_dac_data(std::uint8_t value) {
    state.dac_latch[state.dac_latch_count++] = value & 0x3F;
    if (state.dac_latch_count == 3) {
        set_dac_entry(state.dac_write_index, state.dac_latch);
        ++state.dac_write_index;
        state.dac_latch_count = 0;
    }
}

}  // namespace

VgaState& vga() { return state; }

int dac_change_line(const BeamPosition& beam) {
    if (beam.line >= VISIBLE_SCAN_LINES) return VISIBLE_SCAN_LINES;
    return beam.horizontal_blank ? beam.line + 1 : beam.line;
}

void reset_vga() {
    state = VgaState{};
    set_video_mode(MODE_TEXT_80X25);
    begin_frame();
}

std::span<std::uint8_t, GRAPHICS_MEMORY_SIZE> graphics_memory() {
    return std::span<std::uint8_t, GRAPHICS_MEMORY_SIZE>(state.graphics_memory.data(), GRAPHICS_MEMORY_SIZE);
}

std::span<std::uint8_t, TEXT_MEMORY_SIZE> text_memory() {
    return std::span<std::uint8_t, TEXT_MEMORY_SIZE>(state.text_memory.data(), TEXT_MEMORY_SIZE);
}

void vga_out_port(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case DAC_WRITE_INDEX_PORT:
        state.dac_write_index = value;
        state.dac_latch_count = 0;
        break;
    case DAC_DATA_PORT: write_dac_data(value); break;
    case CRTC_INDEX_PORT: state.crtc_index = value; break;
    case CRTC_DATA_PORT:
        if (state.crtc_index < state.crtc.size()) state.crtc[state.crtc_index] = value;
        break;
    default: break;
    }
}

std::uint8_t vga_in_port(std::uint16_t port) {
    switch (port) {
    case INPUT_STATUS_PORT: return input_status(state.beam);
    case CRTC_INDEX_PORT: return state.crtc_index;
    case CRTC_DATA_PORT: return state.crtc_index < state.crtc.size() ? state.crtc[state.crtc_index] : 0xFF;
    default: return 0xFF;
    }
}

void wait_input_status(std::uint8_t bits, bool set) {
    while (((input_status(state.beam) & bits) != 0) != set) advance_beam();
}

void idle() {
    wait_input_status(STATUS_VERTICAL_RETRACE, false);
    wait_input_status(STATUS_VERTICAL_RETRACE, true);
}

std::uint32_t frame_number() { return state.frames_shown; }

void set_video_mode(std::uint8_t mode) {
    state.mode = mode;
    state.crtc = {};
    std::copy(DEFAULT_ATTRIBUTE_PALETTE.begin(), DEFAULT_ATTRIBUTE_PALETTE.end(), state.attribute_palette.begin());
    if (mode == MODE_GRAPHICS_320X200) {
        state.graphics_memory.fill(0);
        state.crtc[CRTC_MAXIMUM_SCAN_LINE] = GRAPHICS_MAXIMUM_SCAN_LINE;
    } else {
        state.crtc[CRTC_MAXIMUM_SCAN_LINE] = TEXT_MAXIMUM_SCAN_LINE;
        reset_text_mode(state, 25);
    }
    const auto& palette = mode == MODE_GRAPHICS_320X200 ? DEFAULT_VGA_PALETTE : DEFAULT_TEXT_PALETTE;
    for (int entry = 0; entry < 256; ++entry) set_dac_entry(static_cast<std::uint8_t>(entry), &palette[3 * entry]);
    state.dac_write_index = 0;
    state.dac_latch_count = 0;
}

std::uint8_t video_mode() { return state.mode; }

}  // namespace pc
