// The name of the scene now running.
#include "intro/trace_step.h"

namespace {

std::string_view current_step;

}  // namespace

std::string_view intro_step() { return current_step; }
void enter_intro_step(std::string_view step) { current_step = step; }
