// The headless bench: no window and no sound device, virtual time, lock-step sound, recordings.
#pragma once

#include "platform/backend.h"

#include <memory>

namespace pc {

// The backend for --headless: virtual time, lock-step sound, and a recording when the options
// ask for one.
std::unique_ptr<Backend> make_headless_backend(const MachineOptions& options);

}  // namespace pc
