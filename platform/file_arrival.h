// Files the program reads that may still be on their way: the page fetches the data files while
// the program already runs. On a PC every file is there from the start.
#pragma once

namespace pc {

// Waits until the file `name` of the current folder has arrived, or is known not to come (it
// then stays missing); returns at once where files do not travel.
void await_file(const char* name);

}  // namespace pc
