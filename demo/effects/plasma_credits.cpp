#include "demo/effects/plasma_credits.h"

const Palette PLASMA_PALETTE_1{};
const Palette PLASMA_PALETTE_2{};
const Palette PLASMA_PALETTE_3{};

void plasma_credits(const Palette&, std::uint16_t, int, std::uint16_t, std::uint8_t) {}
