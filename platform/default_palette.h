// The standard VGA palette that a BIOS mode set loads into the DAC, and the attribute
// controller's mapping of the 16 text colours to DAC entries that it sets up.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// 256 entries of R, G, B, 6-bit components.
extern const std::array<std::uint8_t, 768> DEFAULT_VGA_PALETTE;

// Text colour c shows with DAC entry DEFAULT_ATTRIBUTE_PALETTE[c].
inline constexpr std::array<std::uint8_t, 16> DEFAULT_ATTRIBUTE_PALETTE = {
    0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

}  // namespace pc
