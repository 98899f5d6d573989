// The ROM fonts of the video BIOS and their character set, made by tools/console_font from
// Debian's console fonts: 256 glyphs of code page 437, one byte a pixel row from the top, bit 7
// the leftmost pixel; glyph c at ROWS * c.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

inline constexpr std::size_t ROM_FONT_GLYPHS = 256;
inline constexpr std::size_t ROM_FONT_8X16_ROWS = 16;
inline constexpr std::size_t ROM_FONT_8X8_ROWS = 8;

extern const std::array<std::uint8_t, ROM_FONT_GLYPHS * ROM_FONT_8X16_ROWS> ROM_FONT_8X16;
extern const std::array<std::uint8_t, ROM_FONT_GLYPHS * ROM_FONT_8X8_ROWS> ROM_FONT_8X8;
// The character each code page 437 code shows (0x00 and 0xFF are blanks).
extern const std::array<char32_t, ROM_FONT_GLYPHS> CODE_PAGE_437_UNICODE;

}  // namespace pc
