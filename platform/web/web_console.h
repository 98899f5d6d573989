// The page's side of the console: keys typed while no show is on the screen, and the console's
// picture put back on the page's screen.
#pragma once

namespace pc {

// A key typed at the console: its character code, or CONSOLE_END_OF_INPUT (Ctrl+D).
void console_type(int character);

// Draws the console on the page's screen, unless the virtual PC's display has it.
void show_console();

}  // namespace pc
