// The demo's command line: the shared options it takes and its own (the sound card, the sound
// device, a scheduled Escape), with its --help prose.
#pragma once

#include "platform/options.h"

// The sound card named on the command line instead of at the prompts.
enum class SoundCardChoice { ask, sound_blaster, gravis_ultrasound };

struct DemoCommandLine : pc::CommandLine {
    SoundCardChoice card = SoundCardChoice::ask;  // --card sb|gus: no prompts
    bool list_chapters = false;                   // --chapters: print them and end
};

extern const pc::ProgramOptions<DemoCommandLine> DEMO_OPTIONS;

// What is wrong with the command line's --start-at and --end-at together (the end must come
// after the start where both are frames); empty when nothing is.
std::string seek_problem(const DemoCommandLine& line);
