// The entry of intro: options, then the intro on the virtual PC.
#include "intro/command_line.h"
#include "intro/program.h"
#include "platform/machine.h"
#include "platform/process_start.h"
#include "platform/stderr_message.h"

#include <cstdio>
#include <exception>
#include <string>

// Parses the options, then either returns at once with the code of a request already answered or
// runs the intro. An exception from run_intro abandons the machine before its message is printed,
// and the exit code is 1.
int main(int argc, char** argv) {
    pc::prepare_process();
    const IntroCommandLine command_line = INTRO_OPTIONS.parse(argc, argv);
    const std::string name = INTRO_OPTIONS.program_name(argv[0]);
    pc::set_program_name(name);
    if (const auto done = INTRO_OPTIONS.answer(command_line, name)) return *done;
    try {
        return run_intro(command_line);
    } catch (const std::exception& error) {
        pc::abandon_machine();
        pc::print_message(error.what());
        return 1;
    }
}
