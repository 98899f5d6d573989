// The standard VGA palette, built from the rule the BIOS table follows: the 16 EGA colours, a
// 16-step grey ramp, then 24-hue wheels at three brightnesses and three saturations, and 8 blacks.
#include "platform/default_palette.h"

namespace pc {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

constexpr Rgb EGA_COLOURS[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr std::uint8_t GREY_RAMP[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Five levels from the weakest to the strongest component of each wheel, for the brightnesses
// 63, 28 and 16 and the saturations high, medium and low.
constexpr std::uint8_t WHEEL_LEVELS[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}, {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28}, {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// One wheel of 24 hues: from blue, red rises, blue falls, green rises, red falls, blue rises,
// green falls; each stretch in four steps.
void add_wheel(std::array<std::uint8_t, 768>& palette, int first_entry, const std::uint8_t* level) {
    int rgb[3] = {0, 0, 4};  // level indices: starts at blue
    const int component[6] = {0, 2, 1, 0, 2, 1};
    const int direction[6] = {+1, -1, +1, -1, +1, -1};
    int entry = first_entry;
    for (int stretch = 0; stretch < 6; ++stretch) {
        for (int step = 0; step < 4; ++step) {
            for (int c = 0; c < 3; ++c) palette[3 * entry + c] = level[rgb[c]];
            ++entry;
            rgb[component[stretch]] += direction[stretch];
        }
    }
}

std::array<std::uint8_t, 768> make_default_palette() {
    std::array<std::uint8_t, 768> palette{};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) palette[3 * i + c] = EGA_COLOURS[i][c];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) palette[3 * (16 + i) + c] = GREY_RAMP[i];
    for (int wheel = 0; wheel < 9; ++wheel) add_wheel(palette, 32 + 24 * wheel, WHEEL_LEVELS[wheel]);
    return palette;  // entries 248..255 stay black
}

}  // namespace

const std::array<std::uint8_t, 768> DEFAULT_VGA_PALETTE = make_default_palette();

}  // namespace pc
