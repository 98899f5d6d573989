// Glowing dot logo: the name comes up dot by dot as if traced by a pen, waits for the music,
// tumbles in 3D with perspective and slides off to the left, while the palette flashes inverted
// on every fourth row.
#include "demo/effects/dot_logo.h"

#include "demo/data/cue_sheet.h"
#include "demo/data/logo_points.h"
#include "demo/effects/sine_table.h"
#include "demo/music/player.h"
#include "demo/video/quit.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::int16_t ENTRY_SHIFT = -20;  // horizontal shift on entry and at row 0 of the slide
constexpr std::int32_t VIEW_DISTANCE = 200;
constexpr int SCREEN_CENTRE_X = 160;
constexpr int SCREEN_CENTRE_Y = 100;  // the vertical shift is 0
constexpr int LAST_CORNER_ROW = 191;
constexpr std::uint8_t BLOB_PEAK = 7;

std::array<std::uint8_t, GLOW_BLOB_SIDE * GLOW_BLOB_SIDE> make_glow_blob() {
    std::array<std::uint8_t, GLOW_BLOB_SIDE * GLOW_BLOB_SIDE> blob{};
    for (int r = 0; r < GLOW_BLOB_SIDE; ++r) {
        for (int col = 0; col < GLOW_BLOB_SIDE; ++col)
            blob[static_cast<std::size_t>(GLOW_BLOB_SIDE * r + col)] =
                static_cast<std::uint8_t>(std::lround(std::hypot(r - 5, col - 5)));
    }
    return blob;
}

std::int32_t sine(std::uint8_t angle) { return LOGO_SINE[angle]; }
std::int32_t cosine(std::uint8_t angle) { return LOGO_SINE[angle + 64u]; }

// Rows of 1024-based fixed point. Each entry shifts its inner products on their own, so it
// rounds a little differently from a plain product of the three turns; the logo's look
// depends on these exact values.
using Matrix = std::array<std::array<std::int16_t, 3>, 3>;

Matrix make_matrix(LogoAngles a) {
    const std::int32_t sx = sine(a.x), cx = cosine(a.x);
    const std::int32_t sy = sine(a.y), cy = cosine(a.y);
    const std::int32_t sz = sine(a.z), cz = cosine(a.z);
    auto entry = [](std::int32_t v) { return static_cast<std::int16_t>(v); };
    Matrix m{};
    m[0][0] = entry((cz * cy) >> 10);
    m[0][1] = entry((-sz * cy) >> 10);
    m[0][2] = entry(sy);
    m[1][0] = entry(((cx * sz) >> 10) - ((sx * ((sy * cz) >> 10)) >> 10));
    m[1][1] = entry(((cz * cx) >> 10) + ((sx * ((sy * sz) >> 10)) >> 10));
    m[1][2] = entry((cy * sx) >> 10);
    m[2][0] = entry(((-sx * sz) >> 10) - ((cx * ((sy * cz) >> 10)) >> 10));
    m[2][1] = entry(((-cz * sx) >> 10) + ((cx * ((sz * sy) >> 10)) >> 10));
    m[2][2] = entry((cx * cy) >> 10);
    return m;
}

std::int32_t turn(const std::array<std::int16_t, 3>& row, const LogoPoint& p) {
    return (row[0] * p.x + row[1] * p.y + row[2] * p.z) >> 10;
}

// The palette of one pass: a grey ramp in entries 0..63, plain (black to white, everything
// above white) or inverted for the flash.
Palette make_logo_palette(bool flash) {
    Palette palette{};
    for (std::size_t i = 0; i < 256; ++i) {
        std::uint8_t level = 0;
        if (i < 64)
            level = static_cast<std::uint8_t>(flash ? 63 - i : i);
        else
            level = flash ? 0 : 63;
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = level;
    }
    return palette;
}

const Palette PLAIN_PALETTE = make_logo_palette(false);
const Palette FLASH_PALETTE = make_logo_palette(true);

// Entries 64..255 first, then 0..63.
void write_logo_palette(std::uint8_t row) {
    const Palette& palette = row % 4 == 2 ? FLASH_PALETTE : PLAIN_PALETTE;
    set_palette(64, 192, palette.data() + 3 * 64);
    set_palette(0, 64, palette.data());
}

// Shows the BackBuffer and leaves it cleared, word by word in one sweep.
void show_and_clear_back_buffer() {
    std::uint8_t* source = back_buffer.data();
    std::uint8_t* destination = screen().data();
    for (std::size_t i = 0; i < FRAME_SIZE; i += sizeof(std::uint32_t)) {
        std::uint32_t word;
        std::memcpy(&word, source + i, sizeof word);
        std::memset(source + i, 0, sizeof word);
        std::memcpy(destination + i, &word, sizeof word);
    }
}

}  // namespace

const std::array<std::int16_t, 320> LOGO_SINE = make_sine_table(1024.0);
const std::array<std::uint8_t, GLOW_BLOB_SIDE* GLOW_BLOB_SIDE> GLOW_BLOB = make_glow_blob();

void add_glow_blob(Frame frame, int x, int y) {
    const std::size_t corner = FRAME_WIDTH * static_cast<std::size_t>(y) + static_cast<std::size_t>(x);
    for (int r = 0; r < GLOW_BLOB_SIDE; ++r) {
        const std::size_t row_start = corner + FRAME_WIDTH * static_cast<std::size_t>(r);
        for (int col = 0; col < GLOW_BLOB_SIDE; ++col) {
            const std::size_t offset = row_start + static_cast<std::size_t>(col);
            if (offset >= FRAME_SIZE) return;  // every later byte lies further on
            frame[offset] = static_cast<std::uint8_t>(frame[offset] + BLOB_PEAK -
                                                      GLOW_BLOB[static_cast<std::size_t>(GLOW_BLOB_SIDE * r + col)]);
        }
    }
}

void draw_logo_points(Frame frame, LogoAngles angles, std::size_t count, std::int16_t shift) {
    const Matrix m = make_matrix(angles);
    for (std::size_t i = 0; i < count; ++i) {
        const LogoPoint& p = LOGO_POINTS[i];
        const std::int32_t x = turn(m[0], p);
        const std::int32_t y = turn(m[1], p);
        const std::int32_t d = turn(m[2], p) + VIEW_DISTANCE;
        const int corner_x = 256 * x / d + shift + SCREEN_CENTRE_X;
        const int corner_y = 256 * y / d + SCREEN_CENTRE_Y;
        if (corner_x < 0 || corner_x >= static_cast<int>(FRAME_WIDTH) || corner_y < 0 || corner_y > LAST_CORNER_ROW)
            continue;
        add_glow_blob(frame, corner_x, corner_y);
    }
}

void dot_logo() {
    // Half a turn about the horizontal axis stands the letters, stored y-up, upright on screen.
    LogoAngles angles{128, 0, 0};
    std::int16_t shift = ENTRY_SHIFT;
    std::size_t count = 1;
    fill_frame(back_buffer, 0);

    for (;;) {
        draw_logo_points(back_buffer, angles, count, shift);
        wait_retrace();
        if (escape_pressed()) quit_demo();
        const MusicPosition position = player_get_position();
        write_logo_palette(position.row);

        if (count != LOGO_POINT_COUNT) {
            ++count;  // build-up: one more point in the next pass
        } else if (position.order < CUE_LOGO_TURN.order) {
            fill_frame(back_buffer, 0);  // hold: the Screen keeps the last frame shown
            continue;
        } else {
            if (position.order >= CUE_LOGO_SLIDE.order)
                shift = static_cast<std::int16_t>(ENTRY_SHIFT - 3 * position.row);
            if (position.order >= CUE_LOGO_END.order) return;
            angles.x = static_cast<std::uint8_t>(angles.x + 3);
            angles.y = static_cast<std::uint8_t>(angles.y + 4);
            angles.z = static_cast<std::uint8_t>(angles.z + 2);
        }
        show_and_clear_back_buffer();
    }
}
