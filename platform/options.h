// The command-line options both programs share. With no arguments a program does exactly what
// it must; options only add ways to watch and test it.
#pragma once

#include "platform/machine.h"

#include <string>

namespace pc {

enum class Program { demo, intro };

struct CommandLine {
    MachineOptions machine;
    bool show_help = false;
    bool show_version = false;
    std::string error;  // not empty: the arguments were wrong; this says how
    // intro only
    std::string screen_file;  // --screen FILE: the start-up screen
    int lines = 25;           // --lines 25|43|50: the start-up text mode
};

CommandLine parse_command_line(Program program, int argc, char** argv);
std::string usage_text(Program program);

}  // namespace pc
