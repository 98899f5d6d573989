// The advert page: 23 lines in code page 437, written from the top-left corner.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::size_t ADVERT_LINE_COUNT = 23;
extern const std::array<std::string_view, ADVERT_LINE_COUNT> ADVERT_LINES;

// Writes the advert lines one after another in the current text colour; the cursor ends at the
// start of row 24.
void write_advert();
