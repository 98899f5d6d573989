// The fixed sequence of scenes, tied to the music's orders.
#pragma once

#include <string_view>

// Runs the whole show from the first picture to the final hold; ends in quit_demo.
[[noreturn]] void run_timeline();

// The name of the timeline step now running, for the frame trace.
std::string_view timeline_step();
