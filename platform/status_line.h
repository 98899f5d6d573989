// A line of progress on standard error, redrawn in place while it is a terminal (and not shown
// otherwise), ended with a newline before anything else is printed.
#pragma once

#include <string_view>

namespace pc {

void show_status_line(std::string_view text);
// Ends the line if one is showing; what is printed next starts on a line of its own.
void end_status_line();

}  // namespace pc
