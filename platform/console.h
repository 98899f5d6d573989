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

// Writes text to standard output as it stands (the caller supplies the CR LF line ends) and
// flushes it.
void console_write(std::string_view text);

}  // namespace pc
