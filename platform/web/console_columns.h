// How much of the console's width the page shows: all 80 columns at the display's 4:3, or only
// the first 40 (a picture of 2:3) when the text lies within them and the screen's shape lets the
// letters grow that way, as on a phone held upright, where 80 columns would leave them tiny.
#pragma once

#include <algorithm>

namespace pc {

inline constexpr int CONSOLE_WIDE_COLUMNS = 80;
inline constexpr int CONSOLE_NARROW_COLUMNS = 40;
// The narrow picture is taken only where its letters come out at least this much wider: where
// the screen's height decides the letters' size (a landscape screen) both are alike.
inline constexpr double CONSOLE_NARROW_GAIN = 1.25;

// A picture of `columns` of the console's columns is columns : 60 in shape (80 columns: 4:3);
// the width of a column in it, shown as large as a screen of width x height holds it.
inline double console_column_width(int columns, int screen_width, int screen_height) {
    return std::min(static_cast<double>(screen_width) / columns, screen_height / 60.0);
}

// The columns to show of a console whose text reaches `columns_used` columns, on a screen of
// width x height device pixels.
inline int console_columns_shown(int columns_used, int screen_width, int screen_height) {
    if (columns_used > CONSOLE_NARROW_COLUMNS) return CONSOLE_WIDE_COLUMNS;
    const double narrow = console_column_width(CONSOLE_NARROW_COLUMNS, screen_width, screen_height);
    const double wide = console_column_width(CONSOLE_WIDE_COLUMNS, screen_width, screen_height);
    return narrow >= CONSOLE_NARROW_GAIN * wide ? CONSOLE_NARROW_COLUMNS : CONSOLE_WIDE_COLUMNS;
}

}  // namespace pc
