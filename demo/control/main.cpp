// The entry of demo: options, the virtual PC, the demo, and the machine switched off again.
#include "demo/control/command_line.h"
#include "demo/control/start_up.h"
#include "demo/control/timeline.h"
#include "demo/data/cue_sheet.h"
#include "demo/music/player.h"
#include "demo/video/data_files.h"
#include "demo/video/picture_archive.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/process_start.h"
#include "platform/stderr_message.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// The machine as the command line asks, with about how long the run will be: the whole show, or
// up to a scheduled Escape.
pc::MachineOptions machine_options(const DemoCommandLine& command_line) {
    pc::MachineOptions options = command_line.machine;
    options.expected_frames = SHOW_FRAMES_ABOUT;
    options.no_sound_advice = "--nosound plays the show without sound";
    for (const char* name : {FIRST_MODULE, SECOND_MODULE, ARCHIVE_FILE})
        if (const std::string found = found_data_file(name); !found.empty()) options.read_files.push_back(found);
    for (const pc::ScheduledKey& key : options.keys)
        if (key.scan_code == pc::SCAN_ESCAPE)
            options.expected_frames = std::min(options.expected_frames, key.frame + 1);
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    pc::prepare_process();
    const DemoCommandLine command_line = DEMO_OPTIONS.parse(argc, argv);
    const std::string name = DEMO_OPTIONS.program_name(argv[0]);
    pc::set_program_name(name);
    if (const auto done = DEMO_OPTIONS.answer(command_line, name)) return *done;
    int exit_code = 0;
    try {
        pc::start_machine(machine_options(command_line));
        pc::set_trace_label([] {
            const MusicPosition position = player_get_position();
            return pc::TraceLabel{position.order, position.row, timeline_step()};
        });
        exit_code = run_demo(command_line.card);
        // A recording is written out here; a trace, shot or video that was asked for and not
        // written fails the run.
        if (!pc::stop_machine()) exit_code = 1;
    } catch (const std::exception& error) {
        pc::print_message(error.what());
        pc::abandon_machine();
        exit_code = 1;
    }
    return exit_code;
}
