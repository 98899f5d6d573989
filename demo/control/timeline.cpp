// The scene timeline.
#include "demo/control/timeline.h"

#include "demo/control/quit.h"

namespace {

std::string_view current_step = "start";

}  // namespace

void run_timeline() { quit_demo(); }

std::string_view timeline_step() { return current_step; }
