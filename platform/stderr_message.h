// Messages on standard error: each line starts with the program's name as it was started (an
// installed demo is glasswander), as a user expects of any command.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// The name every message starts with; until it is set, the last part of argv[0].
void set_program_name(std::string name);
const std::string& program_name();

// Writes "NAME: text" and a newline, after ending a status line that is showing.
void print_message(std::string_view text);

// The last few lines written so far, one a line, for a message box.
std::string messages_said();

}  // namespace pc
