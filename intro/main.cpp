// The entry of intro: options, then the intro on the virtual PC.
#include "intro/program.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/process_start.h"
#include "platform/status_line.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    pc::prepare_process();
    const pc::CommandLine command_line = pc::parse_command_line(pc::Program::intro, argc, argv);
    const std::string name = pc::invoked_name(pc::Program::intro, argv[0]);
    if (const auto done = pc::answer_command_line(command_line, pc::Program::intro, name, "Glasswander intro 1.0"))
        return *done;
    try {
        return run_intro(command_line);
    } catch (const std::exception& error) {
        pc::stop_machine();
        pc::end_status_line();
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
}
