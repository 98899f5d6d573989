// The text screen as the terminal shows it when the intro has ended.
#pragma once

#include <string>

// The rows of the text screen above the cursor (and the cursor's row when the cursor is not at
// its start), trailing blanks dropped, code page 437 turned into UTF-8, one line end per row.
// With `bright_white` the text is framed by the terminal's bright white and reset sequences.
std::string text_screen_for_terminal(bool bright_white);
