// The intro's table of options, in the order --help lists them.
#include "intro/command_line.h"

#include "platform/recording_kind.h"
#include "release_notice.h"

namespace {

using Shared = pc::SharedOptions<IntroCommandLine>;

// An empty string returned means the value was accepted, any other text is the complaint. An empty
// name is refused because an empty screen_file stands for the built-in console prompt; the file
// itself is opened later, by run_intro.
std::string set_screen(IntroCommandLine& line, std::string_view value) {
    if (value.empty()) return "--screen takes a file name";
    line.screen_file = std::string(value);
    return {};
}

std::string set_lines(IntroCommandLine& line, std::string_view value) {
    const std::optional<int> lines = pc::whole_number(value, 25, 50);
    // The range alone is not enough: 30 lies between 25 and 50 but is no text mode here. The test
    // for an empty result comes first, so that the comparisons never read a missing number.
    if (!lines || (*lines != 25 && *lines != 43 && *lines != 50)) return "--lines takes 25, 43 or 50";
    line.lines = *lines;
    return {};
}

// The intro plays no sound: a file of the sound alone would be empty.
std::string set_record(IntroCommandLine& line, std::string_view value) {
    const std::optional<pc::RecordingKind> kind = pc::recording_kind(value);
    // Only a recognised sound-only kind is refused here; a value with no recognised kind goes on
    // to the shared setter, whose answer is returned unchanged.
    if (kind && pc::sound_alone(*kind)) return "--record: the intro has no sound; record a video (.mp4 or .mkv)";
    return pc::set_record(line, value);
}

// clang-format off
const pc::Option<IntroCommandLine> OPTIONS[] = {
    Shared::headless,
    Shared::scale,
    Shared::fullscreen,
    Shared::shot,
    Shared::shot_scale,
    Shared::trace("write one line per frame: frame 0 0 screen-crc dac-crc step\n"
                  "(the intro plays no music: order and row are always 0)"),
    {"record", 0, "FILE", "render the whole run into a video, as fast as possible; the intro has no sound,\n"
                          "so neither has the video (.mp4: H.264 at 4:3; .mkv: lossless, native size)",
     set_record},
    Shared::video,
    Shared::key_at,
    {"screen", 0, "FILE", "the start-up screen: a 4000 or 8000 byte cell dump, or text", set_screen},
    {"lines", 0, "25|43|50", "the start-up text mode", set_lines},
    Shared::opens_window,
    Shared::help,
    Shared::version,
};
// clang-format on

}  // namespace

// The version text is joined from adjacent literals, so both release macros must expand to string
// literals.
const pc::ProgramOptions<IntroCommandLine> INTRO_OPTIONS{
    {"intro", "Shows the board's advert; any key ends the dot swarm.\n", false,
     "Glasswander intro " RELEASE_VERSION "\n" RELEASE_COPYRIGHT},
    OPTIONS,
};
