// The intro as a program on the virtual PC: machine start, start-up screen, the intro, the end.
#pragma once

#include "intro/command_line.h"

// Runs the intro with the given options and prints the final text screen to standard output
// (in bright white when standard output is a terminal). Returns the exit code.
int run_intro(const IntroCommandLine& command_line);
