// Frame services: the Screen in display memory, the BackBuffer and PictureBuffer, the retrace
// wait, the DAC output and the Escape test, all through the virtual PC's ports.
#include "demo/video/frame.h"

#include "platform/pc.h"

#include <algorithm>
#include <cstring>

// Keeps the two shared off-screen buffers and moves pixels, one byte each, between frames whole or
// by rows. Palette output does not wait, so a caller that wants it inside the retrace calls
// wait_retrace first. Row ranges go unchecked.
FrameStorage back_buffer{};
PictureBuffer picture_buffer{};

Frame screen() { return pc::graphics_memory().first<FRAME_SIZE>(); }

void wait_retrace() {
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, false);
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, true);
}

void set_palette(std::uint8_t first, int count, const std::uint8_t* entries) {
    pc::out_port(pc::DAC_WRITE_INDEX_PORT, first);
    // The DAC steps to the next entry after each third byte, so one index write serves the whole
    // run: 256 entries take 768 bytes.
    for (int i = 0; i < 3 * count; ++i) pc::out_port(pc::DAC_DATA_PORT, entries[i]);
}

void set_colour(std::uint8_t entry, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint8_t rgb[3] = {r, g, b};
    set_palette(entry, 1, rgb);
}

bool escape_pressed() { return pc::in_port(pc::KEYBOARD_DATA_PORT) == pc::SCAN_ESCAPE; }

void fill_frame(Frame frame, std::uint8_t value) { std::fill(frame.begin(), frame.end(), value); }

void copy_frame(Frame destination, ConstFrame source) { std::memcpy(destination.data(), source.data(), FRAME_SIZE); }

void fill_rows(Frame frame, int first_row, int rows, std::uint8_t value) {
    // Rows 192 to 199 are bytes 61440 to 63999; first_row + rows must not exceed 200.
    std::fill_n(frame.begin() + FRAME_WIDTH * first_row, FRAME_WIDTH * rows, value);
}

void copy_rows(Frame destination, ConstFrame source, int first_row, int rows) {
    std::memcpy(destination.data() + FRAME_WIDTH * first_row, source.data() + FRAME_WIDTH * first_row,
                FRAME_WIDTH * rows);
}
