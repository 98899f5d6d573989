// The demo's command line: the shared options it takes and its own (the sound card, the sound
// device, a scheduled Escape), with its --help prose.
#pragma once

#include "platform/options.h"

// The sound card named on the command line instead of at the prompts.
enum class SoundCardChoice { ask, sound_blaster, gravis_ultrasound };

struct DemoCommandLine : pc::CommandLine {
    SoundCardChoice card = SoundCardChoice::ask;  // --card sb|gus: no prompts
};

extern const pc::ProgramOptions<DemoCommandLine> DEMO_OPTIONS;
