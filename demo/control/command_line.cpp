// The demo's table of options, in the order --help lists them.
#include "demo/control/command_line.h"

#include "platform/pc.h"

#include <algorithm>
#include <cctype>

namespace {

using Shared = pc::SharedOptions<DemoCommandLine>;

std::string set_card(DemoCommandLine& line, std::string_view value) {
    const auto is = [value](std::string_view name) {
        return value.size() == name.size() && std::equal(value.begin(), value.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    };
    if (is("sb")) {
        line.card = SoundCardChoice::sound_blaster;
    } else if (is("gus")) {
        line.card = SoundCardChoice::gravis_ultrasound;
    } else {
        return "--card takes sb or gus";
    }
    return {};
}

std::string set_audio_delay(DemoCommandLine& line, std::string_view value) {
    const std::optional<int> delay = pc::whole_number(value, -1000, 1000);
    if (!delay) return "--audio-delay takes milliseconds from -1000 to 1000";
    line.machine.audio_delay_ms = *delay;
    return {};
}

std::string set_nosound(DemoCommandLine& line, std::string_view) {
    line.machine.sound = false;
    return {};
}

std::string add_escape(DemoCommandLine& line, std::string_view value) {
    const std::optional<std::uint32_t> frame = pc::frame_number(value);
    if (!frame) return "--escape-at takes a frame number";
    line.machine.keys.push_back({*frame, pc::SCAN_ESCAPE, 27});
    return {};
}

// clang-format off
const pc::Option<DemoCommandLine> OPTIONS[] = {
    Shared::headless,
    Shared::scale,
    Shared::fullscreen,
    Shared::shot,
    Shared::shot_scale,
    Shared::trace("write one line per frame: frame order row screen-crc dac-crc step"),
    Shared::record("render the whole run into a video with sound, as fast as possible\n"
                   "(.mp4: H.264 and AAC at 4:3; .mkv: lossless, native size, FLAC)"),
    {"card", 0, "sb|gus", "the sound card, Sound Blaster or Gravis UltraSound: nothing is asked", set_card},
    {"audio-delay", 0, "MS", "the sound device plays MS milliseconds later than it says (-1000 to 1000):\n"
                             "the pictures wait for it (earlier when negative)", set_audio_delay},
    {"nosound", 0, nullptr, "no sound device: the music keeps its pace unheard, the show runs as with sound",
     set_nosound},
    {"escape-at", 0, "FRAME", "hold Escape down from that frame on", add_escape},
    Shared::key_at,
    Shared::opens_window,
    Shared::help,
    Shared::version,
};
// clang-format on

}  // namespace

const pc::ProgramOptions<DemoCommandLine> DEMO_OPTIONS{
    {"demo",
     "Asks for the sound card (unless --card names it), then plays the show in a window.\n"
     "Escape ends it.\n",
     true, "Glasswander 1.0"},
    OPTIONS,
};
