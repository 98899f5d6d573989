// The terminal that started the program: the text phase's prompts and messages.
#pragma once

#include <string_view>

namespace pc {

inline constexpr int CONSOLE_END_OF_INPUT = -1;

// Waits for one key from standard input without echo (raw mode on a terminal, plain bytes from a
// pipe) and returns its character code, or CONSOLE_END_OF_INPUT when the input has ended. A key
// that the terminal sends as an escape sequence (function, cursor and editing keys) is one key
// with character code 0, as the BIOS gave such keys; Escape alone is 27. The terminal's own mode
// is restored before the program ends, also after a signal.
int console_read_key();

// The keys the next reads take (wrong ones are dropped), for a console that can offer them as
// buttons: the page shows them for a finger to press. Empty when a read is over. A terminal
// shows nothing.
void console_offer_keys(std::string_view keys);

// While the show is on, keys typed into the terminal that started the program are not echoed;
// when it ends they are thrown away (they were meant for the window, not for the shell) and the
// terminal's mode is put back as it was found. Nothing happens unless standard input is the
// terminal and the program is in its foreground.
void console_begin_show();
void console_end_show();

// Writes text to standard output as it stands (the caller supplies the CR LF line ends) and
// flushes it; nothing while quiet.
void console_write(std::string_view text);
// Quiet: console_write writes nothing (a run that only looks through the show).
void console_set_quiet(bool quiet);

}  // namespace pc
