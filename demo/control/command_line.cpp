// The demo's table of options, in the order --help lists them.
#include "demo/control/command_line.h"

#include "demo/control/timeline.h"
#include "platform/pc.h"
#include "release_notice.h"

#include <algorithm>
#include <cctype>

namespace {

using Shared = pc::SharedOptions<DemoCommandLine>;

// Like the other handlers here, it returns an empty string on success and otherwise the message
// for the user, with line left unchanged. Case is ignored in the value only, so the names passed
// to the lambda must be lower case: "GUS" matches "gus". Comparing the sizes first keeps
// std::equal from reading past the end of name and rejects longer values such as "sbx".
std::string set_card(DemoCommandLine& line, std::string_view value) {
    const auto is = [value](std::string_view name) {
        return value.size() == name.size() && std::equal(value.begin(), value.end(), name.begin(), [](char a, char b) {
                   // std::tolower is undefined for negative values other than EOF, which a plain
                   // char can hold for non-ASCII bytes, hence the cast.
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

// Both limits are accepted; text that gives no number in that range leaves the earlier delay in
// place.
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

std::string set_message_box(DemoCommandLine& line, std::string_view) {
    line.machine.message_box = true;
    return {};
}

// Appends instead of replacing, so giving the option twice adds two key events, kept in
// command-line order. 27 is the ASCII code of Escape, stored beside its scan code.
std::string add_escape(DemoCommandLine& line, std::string_view value) {
    const std::optional<std::uint32_t> frame = pc::frame_number(value);
    if (!frame) return "--escape-at takes a frame number";
    line.machine.keys.push_back({*frame, pc::SCAN_ESCAPE, 27});
    return {};
}

// A moment of the show in the time syntax, a chapter named only if the show has it.
std::string read_moment(std::string_view option, std::string_view value, pc::ShowMoment& moment) {
    // The parser checks only the form of the text; whether a named chapter exists is decided
    // below. The option name is passed in so that both callers get messages that begin with what
    // the user typed.
    const pc::ParsedMoment parsed = pc::parse_show_moment(value);
    const std::string said = std::string(option) + " " + std::string(value) + ": ";
    if (!parsed.valid) return said + parsed.problem;
    // An empty chapter means the moment was given as a time or a frame, so there is no name to
    // look up.
    if (!parsed.moment.chapter.empty() &&
        std::find(CHAPTER_NAMES.begin(), CHAPTER_NAMES.end(), parsed.moment.chapter) == CHAPTER_NAMES.end())
        return said + "no chapter has that name (--chapters lists them)";
    // Assigned only after both checks, so a rejected value leaves the caller's moment as it was.
    moment = parsed.moment;
    return {};
}

std::string set_start(DemoCommandLine& line, std::string_view value) {
    return read_moment("--start-at", value, line.machine.start_at);
}

// The end is optional, so it is read into a local first and stored only if valid; a bad value does
// not make an end appear to be set.
std::string set_end(DemoCommandLine& line, std::string_view value) {
    pc::ShowMoment end;
    std::string problem = read_moment("--end-at", value, end);
    if (problem.empty()) line.machine.end_at = end;
    return problem;
}

std::string set_list_chapters(DemoCommandLine& line, std::string_view) {
    line.list_chapters = true;
    line.machine.backend = pc::BackendKind::headless;  // the show runs through unseen: no window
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
                   "(.mp4: H.264 and AAC at 4:3; .mkv: lossless, native size, FLAC),\n"
                   "or its sound alone with chapters (.flac, .wav, .ogg Vorbis)"),
    Shared::video,
    {"card", 0, "sb|gus", "the sound card, Sound Blaster or Gravis UltraSound: nothing is asked", set_card},
    {"audio-delay", 0, "MS", "the sound device plays MS milliseconds later than it says (-1000 to 1000):\n"
                             "the pictures wait for it (earlier when negative)", set_audio_delay},
    {"nosound", 0, nullptr, "no sound device: the music keeps its pace unheard, the show runs as with sound",
     set_nosound},
    {"message-box", 0, nullptr, "with no terminal (started from the menu), a message that ends the show\n"
                                "is shown in a message box as well", set_message_box},
    {"escape-at", 0, "FRAME", "hold Escape down from that frame on", add_escape},
    {"start-at", 0, "TIME", "play from TIME on, reached unseen and unheard after the questions:\n"
                            "M:SS, M:SS.s, seconds (117.5s), a frame (8190f) or a chapter", set_start},
    {"end-at", 0, "TIME", "end the show at TIME as Escape ends it (the same forms)", set_end},
    {"chapters", 0, nullptr, "list the chapters with their first frame and time, then end", set_list_chapters},
    Shared::key_at,
    Shared::opens_window,
    Shared::help,
    Shared::version,
};
// clang-format on

}  // namespace

// Compares two options that may come in either order, so it needs the fully parsed line. Only
// moments without a chapter name are compared, since a named one is not judged by its frame here;
// such a pair passes unchecked. Equal frames are refused too: start 700 with end 700 gives a
// message, while end 701 passes.
std::string seek_problem(const DemoCommandLine& line) {
    const pc::ShowMoment& start = line.machine.start_at;
    const std::optional<pc::ShowMoment>& end = line.machine.end_at;
    if (end && start.chapter.empty() && end->chapter.empty() && end->frame <= start.frame)
        return "--end-at " + pc::show_time_text(end->frame) + " comes before --start-at " +
               pc::show_time_text(start.frame) + ": nothing would be shown";
    return {};
}

// The version text is joined from adjacent literals, so both RELEASE macros must expand to string
// literals. OPTIONS has to stay defined above this object, because objects in one source file are
// initialised in order of definition.
const pc::ProgramOptions<DemoCommandLine> DEMO_OPTIONS{
    {"demo",
     "Asks for the sound card (unless --card names it), then plays the show in a window.\n"
     "Escape ends it.\n",
     true, "Glasswander " RELEASE_VERSION "\n" RELEASE_COPYRIGHT, true},
    OPTIONS,
};
