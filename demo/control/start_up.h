// The demo from its first prompt to its last message.
#pragma once

#include "demo/control/command_line.h"

// Runs the prompts (unless the card was chosen on the command line), sets up the player with the
// first module, switches to the graphics mode and plays the timeline; whatever ends it, performs
// the shutdown steps. Returns the exit code (0).
int run_demo(SoundCardChoice card);
