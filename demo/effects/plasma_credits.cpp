// Plasma credits: decodes the credits mask, fades in from white and fills the letters of one
// line with a flowing plasma until the music reaches the line's end order.
#include "demo/effects/plasma_credits.h"

#include "demo/data/credits_mask.h"
#include "demo/music/player.h"
#include "demo/video/quit.h"

#include <algorithm>

// clang-format off
const std::array<std::uint8_t, 256> PLASMA_WAVE = {
    63, 63, 63, 63, 63, 63, 63, 63, 62, 62, 62, 62, 62, 61, 61, 61,
    61, 60, 60, 60, 59, 59, 59, 58, 58, 57, 57, 56, 56, 55, 55, 54,
    54, 53, 53, 52, 52, 51, 50, 50, 49, 48, 48, 47, 46, 46, 45, 44,
    44, 43, 42, 41, 41, 40, 39, 38, 38, 37, 36, 35, 35, 34, 33, 32,
    32, 31, 30, 29, 29, 28, 27, 26, 26, 25, 24, 23, 23, 22, 21, 20,
    20, 19, 18, 18, 17, 16, 16, 15, 14, 14, 13, 13, 12, 11, 11, 10,
    10,  9,  9,  8,  8,  7,  7,  6,  6,  5,  5,  5,  4,  4,  4,  3,
     3,  3,  3,  2,  2,  2,  2,  2,  1,  1,  1,  1,  1,  1,  1,  1,
     1,  1,  1,  1,  1,  1,  1,  2,  2,  2,  2,  2,  3,  3,  3,  3,
     4,  4,  4,  5,  5,  5,  6,  6,  7,  7,  8,  8,  9,  9, 10, 10,
    11, 11, 12, 12, 13, 14, 14, 15, 16, 16, 17, 18, 18, 19, 20, 20,
    21, 22, 23, 23, 24, 25, 25, 26, 27, 28, 28, 29, 30, 31, 32, 32,
    33, 34, 35, 35, 36, 37, 38, 38, 39, 40, 41, 41, 42, 43, 44, 44,
    45, 46, 46, 47, 48, 48, 49, 50, 50, 51, 51, 52, 53, 53, 54, 54,
    55, 55, 56, 56, 57, 57, 58, 58, 58, 59, 59, 60, 60, 60, 61, 61,
    61, 61, 62, 62, 62, 62, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63,
};
// clang-format on

namespace {

// A palette of four linear ramps of 64 entries; each ramp gives R, G, B of step k = 0..63.
using Ramp = void (*)(int k, std::uint8_t* rgb);

constexpr Palette ramp_palette(Ramp first, Ramp second, Ramp third, Ramp fourth) {
    Palette palette{};
    const Ramp ramps[4] = {first, second, third, fourth};
    for (int i = 0; i < 256; ++i) ramps[i / 64](i % 64, &palette[3 * i]);
    return palette;
}

constexpr void set_rgb(std::uint8_t* rgb, int r, int g, int b) {
    rgb[0] = static_cast<std::uint8_t>(r);
    rgb[1] = static_cast<std::uint8_t>(g);
    rgb[2] = static_cast<std::uint8_t>(b);
}

static_assert(CREDITS_DECODE_START == PALETTE_SIZE, "the mask is decoded into the PictureBuffer's image");

constexpr std::uint8_t FULL = 63;
constexpr std::uint8_t COLUMN_PHASE_2 = 5;  // the second column and row terms do not move
constexpr std::uint8_t ROW_PHASE_2 = 6;

// The moving column and row phases; they carry over from one credit line to the next.
constexpr std::uint8_t COLUMN_PHASE_START = 5;
constexpr std::uint8_t ROW_PHASE_START = 6;
std::uint8_t column_phase = COLUMN_PHASE_START;
std::uint8_t row_phase = ROW_PHASE_START;

// What the scene sends to the DAC each frame, stepping towards the line's palette.
Palette fade_palette;

// First the background (entry 0) sinks from white to black alone, then every component steps
// down towards the target.
void fade_step(const Palette& target) {
    if (fade_palette[0] != 0) {
        const std::uint8_t grey = fade_palette[0] - 1;
        fade_palette[0] = fade_palette[1] = fade_palette[2] = grey;
        return;
    }
    for (std::size_t i = 0; i < PALETTE_SIZE; ++i)
        if (fade_palette[i] > target[i]) --fade_palette[i];
}

}  // namespace

const Palette PLASMA_PALETTE_1 =
    ramp_palette([](int k, std::uint8_t* c) { set_rgb(c, k, k, k); },             // black to white
                 [](int k, std::uint8_t* c) { set_rgb(c, 63 - k, 63 - k, 63); },  // white to blue
                 [](int k, std::uint8_t* c) { set_rgb(c, k, 0, 63 - k); },        // blue to red
                 [](int k, std::uint8_t* c) { set_rgb(c, 63, k, 0); });           // red to yellow

const Palette PLASMA_PALETTE_2 =
    ramp_palette([](int k, std::uint8_t* c) { set_rgb(c, k, k, k); },            // black to white
                 [](int k, std::uint8_t* c) { set_rgb(c, 63 - k, 63 - k, k); },  // yellow to blue
                 [](int k, std::uint8_t* c) { set_rgb(c, 0, k, 63); },           // blue to cyan
                 [](int k, std::uint8_t* c) { set_rgb(c, 0, 63 - k, 63); });     // cyan to blue

const Palette PLASMA_PALETTE_3 =
    ramp_palette([](int k, std::uint8_t* c) { set_rgb(c, k, 0, 0); },             // black to red
                 [](int k, std::uint8_t* c) { set_rgb(c, 63, k, k); },            // red to white
                 [](int k, std::uint8_t* c) { set_rgb(c, 63 - k, 63 - k, 63); },  // white to blue
                 [](int k, std::uint8_t* c) { set_rgb(c, k, k, 63); });           // blue to white

std::size_t rle_decode(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination, std::size_t start,
                       std::size_t limit) {
    std::size_t write = start;
    std::size_t read = 0;
    while (read < source.size()) {
        const std::uint8_t b = source[read++];
        std::size_t length = 1;
        std::uint8_t value = b;
        if (b > 192) {
            if (read == source.size()) break;  // a run without its value byte
            length = b - 192u;
            value = source[read++];
        }
        const std::size_t room = write < destination.size() ? destination.size() - write : 0;
        std::fill_n(destination.begin() + static_cast<std::ptrdiff_t>(std::min(write, destination.size())),
                    std::min(length, room), value);
        write += length;
        if (write >= limit) break;
    }
    return write;
}

void compute_plasma_band(std::span<std::uint8_t> band, std::span<const std::uint8_t> mask, int rows,
                         std::uint8_t column_phase_now, std::uint8_t row_phase_now) {
    // The column terms are the same for every row: sum them once.
    std::array<std::uint8_t, FRAME_WIDTH> column_terms;
    std::uint8_t a = column_phase_now;
    std::uint8_t b = COLUMN_PHASE_2;
    for (std::size_t c = 0; c < FRAME_WIDTH; ++c, a += 6, b += 4)
        column_terms[c] = static_cast<std::uint8_t>(PLASMA_WAVE[a] + PLASMA_WAVE[b]);

    std::uint8_t p = row_phase_now;
    std::uint8_t q = ROW_PHASE_2;
    for (int r = 0; r < rows; ++r, p += 4, q += 6) {
        const auto row_term = static_cast<std::uint8_t>(PLASMA_WAVE[p] + PLASMA_WAVE[q]);
        const std::size_t row_start = FRAME_WIDTH * static_cast<std::size_t>(r);
        for (std::size_t c = 0; c < FRAME_WIDTH; ++c) {
            // Each term is at most 126, so the sum stays within 4..252.
            band[row_start + c] = mask[row_start + c] != 0 ? static_cast<std::uint8_t>(column_terms[c] + row_term) : 0;
        }
    }
}

void reset_plasma_phases() {
    column_phase = COLUMN_PHASE_START;
    row_phase = ROW_PHASE_START;
}

void plasma_credits(const Palette& palette, std::uint16_t mask_row, int band_rows, std::uint16_t screen_row,
                    std::uint8_t end_order) {
    rle_decode(CREDITS_RLE, picture_buffer.storage, CREDITS_DECODE_START, CREDITS_DECODE_LIMIT);
    fade_palette.fill(FULL);
    fill_frame(back_buffer, 0);

    // Keep the band inside the mask image and the BackBuffer, and the shown rows on the Screen.
    const Frame mask_image = picture_buffer.image();
    const std::size_t mask_start = std::min<std::size_t>(mask_row, FRAME_SIZE);
    const int rows = std::clamp(band_rows, 0, static_cast<int>((FRAME_SIZE - mask_start) / FRAME_WIDTH));
    const std::size_t shown_size = FRAME_WIDTH * CREDITS_SHOWN_ROWS;
    const std::size_t screen_start = std::min<std::size_t>(screen_row, FRAME_SIZE - shown_size);
    const auto mask = std::span<const std::uint8_t>(mask_image).subspan(mask_start);

    for (;;) {
        row_phase -= 8;
        column_phase -= 9;
        compute_plasma_band(back_buffer, mask, rows, column_phase, row_phase);

        wait_retrace();
        if (escape_pressed()) quit_demo();
        std::copy_n(back_buffer.begin(), shown_size, screen().begin() + static_cast<std::ptrdiff_t>(screen_start));
        set_palette(0, 256, fade_palette.data());
        fade_step(palette);

        if (player_get_position().order >= end_order) return;
    }
}
