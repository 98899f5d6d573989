// The intro's command line: the shared options it takes and its own (the start-up screen and
// text mode), with its --help prose.
#pragma once

#include "platform/options.h"

#include <string>

struct IntroCommandLine : pc::CommandLine {
    std::string screen_file;  // --screen FILE: the start-up screen
    int lines = 25;           // --lines 25|43|50: the start-up text mode
};

extern const pc::ProgramOptions<IntroCommandLine> INTRO_OPTIONS;
