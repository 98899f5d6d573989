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
#include "platform/seeking.h"
#include "platform/stderr_message.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// The machine as the command line asks, with about how long the run will be: the whole show, or
// up to a scheduled Escape or the end asked for, less what passes unseen before the start.
pc::MachineOptions machine_options(const DemoCommandLine& command_line) {
    pc::MachineOptions options = command_line.machine;
    options.no_sound_advice = "--nosound plays the show without sound";
    for (const char* name : {FIRST_MODULE, SECOND_MODULE, ARCHIVE_FILE})
        if (const std::string found = found_data_file(name); !found.empty()) options.read_files.push_back(found);
    options.seek_keys = true;
    std::uint32_t end = SHOW_FRAMES_ABOUT;
    for (const pc::ScheduledKey& key : options.keys)
        if (key.scan_code == pc::SCAN_ESCAPE) end = std::min(end, key.frame + 1);
    if (options.end_at && options.end_at->chapter.empty()) end = std::min(end, options.end_at->frame);
    const std::uint32_t start = options.start_at.chapter.empty() ? options.start_at.frame : 0;
    options.expected_frames = end > start ? end - start : 1;
    return options;
}

std::string moment_text(const pc::ShowMoment& moment) {
    return moment.chapter.empty() ? pc::show_time_text(moment.frame) : moment.chapter;
}

void set_trace_label() {
    pc::set_trace_label([] {
        const MusicPosition position = player_get_position();
        return pc::TraceLabel{position.order, position.row, timeline_step()};
    });
}

// --chapters: the show runs through headless, saying nothing, and tells where each chapter
// begins.
int list_chapters(SoundCardChoice card) {
    pc::MachineOptions options;
    options.backend = pc::BackendKind::headless;
    options.quiet = true;
    pc::start_machine(options);
    run_demo(card == SoundCardChoice::ask ? SoundCardChoice::gravis_ultrasound : card);
    const std::vector<pc::Chapter> chapters = pc::chapters_begun();
    pc::stop_machine();
    if (chapters.empty()) {
        pc::print_message("no chapters: the show did not run (see what the demo says without --chapters)");
        return 1;
    }
    for (const pc::Chapter& chapter : chapters)
        std::printf("%-10s %8s %6uf\n", chapter.name.c_str(), pc::show_time_text(chapter.frame).c_str(),
                    static_cast<unsigned>(chapter.frame));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    pc::prepare_process();
    DemoCommandLine command_line = DEMO_OPTIONS.parse(argc, argv);
    if (command_line.error.empty()) command_line.error = seek_problem(command_line);
    const std::string name = DEMO_OPTIONS.program_name(argv[0]);
    pc::set_program_name(name);
    if (const auto done = DEMO_OPTIONS.answer(command_line, name)) return *done;
    int exit_code = 0;
    try {
        if (command_line.list_chapters) return list_chapters(command_line.card);
        pc::start_machine(machine_options(command_line));
        set_trace_label();
        exit_code = run_demo(command_line.card);
        if (pc::show_start_missed()) {
            pc::print_message("nothing was shown: the show ended before --start-at " +
                              moment_text(command_line.machine.start_at) + " came");
            exit_code = 2;
        }
        // A recording is written out here; a trace, shot or video that was asked for and not
        // written fails the run.
        if (!pc::stop_machine()) exit_code = 1;
    } catch (const std::exception& error) {
        pc::print_message(error.what());
        pc::tell_without_terminal(error.what());
        pc::abandon_machine();
        exit_code = 1;
    }
    return exit_code;
}
