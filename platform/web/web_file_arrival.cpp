// Files on the page: the page's script fetches the data files from the site while the program
// runs and writes each into the current folder as it arrives; a read waits for its own file only.
#include "platform/file_arrival.h"

extern "C" {
// Sleeps until the page has the file in place or knows it will not come; at once for a file the
// page does not fetch.
void web_await_file(const char* name);
}

namespace pc {

void await_file(const char* name) { web_await_file(name); }

}  // namespace pc
