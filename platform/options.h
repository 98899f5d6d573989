// The command-line options both programs share. With no arguments a program does exactly what
// it must; options only add ways to watch and test it.
#pragma once

#include "platform/machine.h"

#include <optional>
#include <string>
#include <string_view>

namespace pc {

enum class Program { demo, intro };

// The sound card named on the command line instead of at the demo's prompts.
enum class SoundCardChoice { ask, sound_blaster, gravis_ultrasound };

struct CommandLine {
    MachineOptions machine;
    bool show_help = false;
    bool show_version = false;
    std::string error;  // not empty: the arguments were wrong; this says how
    // demo only
    SoundCardChoice card = SoundCardChoice::ask;  // --card sb|gus: no prompts
    // intro only
    std::string screen_file;  // --screen FILE: the start-up screen
    int lines = 25;           // --lines 25|43|50: the start-up text mode
};

CommandLine parse_command_line(Program program, int argc, char** argv);
// The name the program was started by, without its folder (an installed demo is glasswander),
// for --help and messages; the build's name (demo, intro) when argv[0] gives none.
std::string invoked_name(Program program, const char* argv0);
// The --help text; its usage line names the program `name`, by default the build's name.
std::string usage_text(Program program, std::string_view name = {});
// What every program does first with its command line: a wrong one is reported on stderr (exit
// code 2), --help and --version are answered on stdout (exit code 0). Returns the exit code when
// the program is done with that, nothing when it goes on.
std::optional<int> answer_command_line(const CommandLine& line, Program program, const std::string& name,
                                       const char* version);

}  // namespace pc
