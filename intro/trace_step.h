// The scene now running, for the frame trace: each scene names itself as it starts.
#pragma once

#include <string_view>

std::string_view intro_step();
void enter_intro_step(std::string_view step);
