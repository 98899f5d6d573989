// The SDL window backend: the frames in a window at 4:3, the window's keys, the SDL sound device.
#pragma once

#include "platform/backend.h"

#include <memory>

namespace pc {

// The window backend as the options ask (scale, full screen, sound); the window opens with the
// display.
std::unique_ptr<Backend> make_window_backend(const MachineOptions& options);

}  // namespace pc
