// Test set-up: a fresh headless virtual PC in mode 0x13 with the demo's buffers cleared, as the
// scenes find it at the start of the graphics phase.
#pragma once

#include "platform/machine.h"

#include <cstdint>
#include <vector>

// Starts the machine headless with these scheduled keys, opens the display and sets mode 0x13.
// Also zeroes the BackBuffer and the PictureBuffer.
void start_headless_demo(std::vector<pc::ScheduledKey> keys = {});

// Escape pressed at the start of `frame` and held.
pc::ScheduledKey escape_at(std::uint32_t frame);
