// Files on a PC: all there from the start.
#include "platform/file_arrival.h"

namespace pc {

void await_file(const char*) {}

}  // namespace pc
