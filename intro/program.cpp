// The intro on the virtual PC: the start-up screen, the runtime's start, the frame trace, the
// intro itself, its last frame, and the advert handed to the terminal.
#include "intro/program.h"

#include "intro/intro.h"
#include "intro/start_up_screen.h"
#include "intro/terminal_echo.h"
#include "intro/trace_step.h"
#include "platform/bios_text.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/pc.h"

#include <unistd.h>

namespace {

// A run in virtual time (headless, or a recording) has no keyboard: unless a key is scheduled, one
// is pressed after ten seconds of the dot swarm, so that the run goes on to the advert and ends.
constexpr std::uint32_t UNATTENDED_KEY_FRAME = 17 + 700;
// From that key to the last frame of the advert, about: for the recording's progress line.
constexpr std::uint32_t FRAMES_AFTER_KEY_ABOUT = 84;

pc::MachineOptions machine_options(const IntroCommandLine& command_line) {
    pc::MachineOptions options = command_line.machine;
    options.title = "Cobalt Reef";
    if (options.backend == pc::BackendKind::headless && options.keys.empty()) {
        options.keys.push_back({UNATTENDED_KEY_FRAME, pc::SCAN_SPACE, ' '});
        options.keys.push_back({UNATTENDED_KEY_FRAME, pc::SCAN_SPACE | pc::SCAN_RELEASE, 0});
        options.expected_frames = UNATTENDED_KEY_FRAME + FRAMES_AFTER_KEY_ABOUT;
    }
    if (!command_line.screen_file.empty()) options.read_files.push_back(command_line.screen_file);
    return options;
}

}  // namespace

int run_intro(const IntroCommandLine& command_line) {
    const StartUpScreen start_up_screen = read_start_up_screen(command_line.screen_file);
    pc::start_machine(machine_options(command_line));
    show_start_up_screen(start_up_screen, command_line.lines);
    pc::start_text_runtime();
    pc::set_trace_label([] { return pc::TraceLabel{0, 0, intro_step()}; });
    pc::open_display();
    // A program starts while a frame is being scanned, not in the retrace; starting just after
    // one makes every run the same and shows the collapse's first row height for a whole frame.
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, false);

    const int exit_code = intro_main();
    pc::idle();  // the last frame shows the reprinted advert
    const std::string screen = text_screen_for_terminal(isatty(STDOUT_FILENO) == 1);
    const bool complete = pc::stop_machine();
    pc::console_write(screen);
    return complete ? exit_code : 1;
}
