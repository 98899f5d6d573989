// The dot swarm: 16 copies of a 151-dot curve drawn straight into the visible frame, each step
// one grey level darker, and an 8 x 8 text scroller moving one pixel per retrace along the bottom.
#include "intro/dot_swarm.h"

#include "intro/retrace.h"
#include "intro/rom_font.h"
#include "intro/trace_step.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

#include <algorithm>

namespace {

// Entries 0 to 250; the rest of the period follows by the wave's symmetries.
// clang-format off
constexpr std::array<std::uint8_t, 251> SWARM_CURVE_QUARTER = {
    100, 100, 100, 100, 100, 100, 99,  99,  99,  99,  98,  98,  98,  97,  97,  96,  96,  95,  95,  94,  94,  93,  92,  92,  91,   // 0
    90,  89,  88,  88,  87,  86,  85,  84,  83,  82,  81,  80,  79,  78,  77,  76,  75,  74,  73,  72,  71,  69,  68,  67,  66,   // 25
    65,  64,  63,  61,  60,  59,  58,  57,  55,  54,  53,  52,  51,  50,  48,  47,  46,  45,  44,  43,  42,  41,  39,  38,  37,   // 50
    36,  35,  34,  33,  32,  32,  31,  30,  29,  28,  27,  26,  26,  25,  24,  23,  23,  22,  22,  21,  20,  20,  19,  19,  19,   // 75
    18,  18,  17,  17,  17,  17,  16,  16,  16,  16,  16,  16,  16,  16,  16,  16,  16,  16,  17,  17,  17,  17,  18,  18,  18,   // 100
    19,  19,  20,  20,  21,  21,  22,  22,  23,  24,  24,  25,  26,  27,  27,  28,  29,  30,  31,  32,  33,  33,  34,  35,  36,   // 125
    37,  38,  39,  40,  41,  42,  43,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  57,  58,  59,  60,  61,  62,  63,   // 150
    64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  81,  82,  83,  84,  85,  85,  86,   // 175
    87,  88,  88,  89,  90,  90,  91,  91,  92,  92,  93,  93,  94,  94,  95,  95,  95,  96,  96,  97,  97,  97,  97,  98,  98,   // 200
    98,  98,  99,  99,  99,  99,  99,  99,  99,  100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,  // 225
    100,                                                                                                                           // 250
};
// clang-format on

// entry(500 - i) = 200 - entry(i) for i = 0..250, then entry(1000 - i) = entry(i) for i = 1..499.
constexpr std::array<std::uint8_t, SWARM_CURVE_SIZE> make_swarm_curve() {
    std::array<std::uint8_t, SWARM_CURVE_SIZE> curve{};
    for (std::size_t i = 0; i <= 250; ++i) {
        curve[i] = SWARM_CURVE_QUARTER[i];
        curve[500 - i] = static_cast<std::uint8_t>(200 - SWARM_CURVE_QUARTER[i]);
    }
    for (std::size_t i = 1; i < 500; ++i) curve[1000 - i] = curve[i];
    return curve;
}

// A text stored after its length byte.
template <std::size_t N>
consteval std::array<std::uint8_t, N> length_prefixed(const char (&text)[N]) {
    static_assert(N - 1 <= 255, "a length byte counts up to 255 characters");
    std::array<std::uint8_t, N> stored{};
    stored[0] = static_cast<std::uint8_t>(N - 1);
    for (std::size_t i = 0; i + 1 < N; ++i) stored[i + 1] = static_cast<std::uint8_t>(text[i]);
    return stored;
}

constexpr int WIDTH = 320;
constexpr int CURVE_COLUMN_OFFSET = 50;
constexpr std::uint16_t START_U = 300;
constexpr std::uint16_t START_V = 500;
constexpr std::uint16_t U_STEP = 8;
constexpr std::uint16_t V_STEP = 10;
constexpr std::uint8_t DARKEST_GREY = 16;
constexpr int SCROLLER_TOP = 192;
constexpr int SCROLLER_ROWS = 8;
constexpr int RIGHT_COLUMN = 319;

std::size_t dot_offset(std::uint16_t u, std::uint16_t v, int dot, int copy) {
    const std::size_t column = SWARM_CURVE[(u + dot + 8 * copy) % SWARM_CURVE_SIZE] + CURVE_COLUMN_OFFSET;
    const std::size_t row = SWARM_CURVE[(v + 2 * dot + 10 * copy) % SWARM_CURVE_SIZE];
    return row * WIDTH + column;
}

}  // namespace

const std::array<std::uint8_t, SWARM_CURVE_SIZE> SWARM_CURVE = make_swarm_curve();
const std::array<std::uint8_t, 50> SCROLL_TEXT = length_prefixed("Come and call Cobalt Reef BBS: 01-99-00-42-17    ");

void dot_swarm_scroller() {
    enter_intro_step("dot_swarm");
    const auto frame = pc::graphics_memory();
    std::uint16_t u = START_U;
    std::uint16_t v = START_V;
    std::uint8_t position = 1;
    for (;;) {
        wait_retrace_start();
        // Copy 0 is cleared and drawn in black, the newest copy 15 in white; later writes win.
        for (int copy = SWARM_COPIES - 1; copy >= 0; --copy) {
            for (int dot = 0; dot < SWARM_DOTS; ++dot) {
                frame[dot_offset(u, v, dot, 0)] = 0;
                frame[dot_offset(u, v, dot, copy)] = static_cast<std::uint8_t>(DARKEST_GREY + copy);
            }
        }
        u = static_cast<std::uint16_t>((u + U_STEP) % SWARM_CURVE_SIZE);
        v = static_cast<std::uint16_t>((v + V_STEP) % SWARM_CURVE_SIZE);

        const std::uint8_t* glyph = rom_font + 8 * SCROLL_TEXT[position];
        for (const std::uint8_t mask : SCROLL_BIT_MASKS) {
            for (int j = 0; j < SCROLLER_ROWS; ++j)
                frame[static_cast<std::size_t>((SCROLLER_TOP + j) * WIDTH + RIGHT_COLUMN)] =
                    (glyph[j] & mask) != 0 ? SCROLL_ROW_COLOURS[static_cast<std::size_t>(j)] : 0;
            wait_retrace_start();
            for (int row = SCROLLER_TOP; row < SCROLLER_TOP + SCROLLER_ROWS; ++row) {
                const auto line = frame.begin() + row * WIDTH;
                std::copy(line + 1, line + WIDTH, line);  // column 319 keeps its value
            }
        }
        // The text repeats after its next-to-last character; the last one is never shown.
        if (++position == SCROLL_TEXT[0]) position = 1;
        if (pc::key_waiting()) return;
    }
}
