// The standard VGA palette that a BIOS mode set loads into the DAC.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// 256 entries of R, G, B, 6-bit components.
extern const std::array<std::uint8_t, 768> DEFAULT_VGA_PALETTE;

}  // namespace pc
