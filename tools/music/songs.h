// The two pieces of the show, each composed as patterns in its own source file.
#pragma once

#include "tools/music/score.h"

// The first module: opening pictures, the flash and the three credit lines, then a short coda.
Song compose_zub();
// The second module: tunnel, dissolves and lens, dot logo, rotozoom, greetings and the ending.
Song compose_ix();
