// Test set-up: a fresh headless virtual PC.
#pragma once

#include "platform/machine.h"

inline void start_headless_pc(pc::MachineOptions options = {}) {
    options.backend = pc::BackendKind::headless;
    pc::start_machine(options);
    pc::open_display();
}
