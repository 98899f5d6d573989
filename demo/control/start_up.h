// The demo from its first prompt to its last message.
#pragma once

// Runs the prompts, sets up the player with the first module, switches to the graphics mode and
// plays the timeline; whatever ends it, performs the shutdown steps. Returns the exit code (0).
int run_demo();
