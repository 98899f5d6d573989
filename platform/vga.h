// The state of the virtual VGA card and its beam, shared by the port emulation, the display and
// the backends. Programs never include this; they use pc.h.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pc {

inline constexpr int SCAN_LINES_PER_FRAME = 449;  // 70 Hz: 31.47 kHz / 449
inline constexpr int VISIBLE_SCAN_LINES = 400;
inline constexpr int RETRACE_START_LINE = 412;  // vertical retrace: lines 412 and 413
inline constexpr int RETRACE_END_LINE = 414;

// Where the beam is: a scan line of the frame, and whether it is in that line's horizontal
// blanking. Lines 400 and on are blanked all through.
struct BeamPosition {
    int line = RETRACE_START_LINE;
    bool horizontal_blank = false;
};

// A DAC entry change, applied from scan line `line` of the frame being scanned.
struct DacChange {
    std::uint16_t line;
    std::uint8_t entry;
    std::uint8_t rgb[3];
};

struct VgaState {
    std::uint8_t mode = 0x03;
    std::array<std::uint8_t, 65536> graphics_memory{};  // A000h
    std::array<std::uint8_t, 32768> text_memory{};      // B800h

    std::array<std::uint8_t, 768> dac{};                 // as it is now, 6-bit components
    std::array<std::uint8_t, 768> dac_at_frame_start{};  // in force at line 0 of this frame
    std::vector<DacChange> dac_changes;                  // made while lines 0..399 were scanned
    std::uint8_t dac_write_index = 0;
    std::uint8_t dac_latch[3] = {};
    int dac_latch_count = 0;

    std::uint8_t crtc_index = 0;
    std::array<std::uint8_t, 25> crtc{};               // CRT controller registers
    std::array<std::uint8_t, 16> attribute_palette{};  // text colour -> DAC entry

    // BIOS data: text geometry, cursor, the font in the character generator.
    int text_rows = 25;
    int char_height = 16;                   // 16 (25 rows) or 8 (43, 50 rows)
    std::array<std::uint8_t, 8192> font{};  // character generator: 32 bytes a glyph
    int cursor_row = 0;
    int cursor_column = 0;
    std::uint8_t text_attribute = 0x07;

    BeamPosition beam;
    std::uint32_t frames_shown = 0;
};

// The one VGA of the machine, as the ports and the BIOS services leave it.
VgaState& vga();

// The scan line a DAC change made now applies from (lines past 399 mean the next frame).
int dac_change_line(const BeamPosition& beam);

}  // namespace pc
