// Reading the command line shared by both programs, in the GNU form: -h, -V, --option value,
// --option=value and any unique abbreviation of a long option.
#include "platform/options.h"

#include "platform/pc.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

namespace pc {
namespace {

enum : unsigned { FOR_DEMO = 1, FOR_INTRO = 2, FOR_BOTH = FOR_DEMO | FOR_INTRO };

// Long options get values above every character, so that a value names its table entry.
constexpr int FIRST_LONG_VALUE = 256;

bool parse_number(std::string_view text, std::uint32_t& value) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && rest == end && !text.empty();
}

bool parse_number_between(std::string_view text, std::uint32_t low, std::uint32_t high, int& out) {
    std::uint32_t number = 0;
    if (!parse_number(text, number) || number < low || number > high) return false;
    out = static_cast<int>(number);
    return true;
}

// Applies an option's value to the command line; returns the complaint when the value is wrong.
using Apply = std::string (*)(CommandLine& line, std::string_view value);

std::string set_trace(CommandLine& line, std::string_view value) {
    if (value.empty()) return "--trace takes a file name";
    line.machine.trace_file = std::string(value);
    return {};
}

// A recording renders in virtual time: it needs no window.
std::string set_record(CommandLine& line, std::string_view value) {
    if (value.empty()) return "--record takes a file name (.mp4, or .mkv lossless)";
    line.machine.record_file = std::string(value);
    line.machine.backend = BackendKind::headless;
    return {};
}

struct OptionEntry {
    const char* name;
    char short_name;       // 0: long form only
    const char* argument;  // how --help names the value; nullptr: the option takes none
    unsigned programs;
    const char* help;  // further lines of help start with '\n'
    Apply apply;
};

const OptionEntry OPTIONS[] = {
    {"headless", 0, nullptr, FOR_BOTH, "no window, no sound device: virtual time, as fast as possible",
     [](CommandLine& line, std::string_view) {
         line.machine.backend = BackendKind::headless;
         return std::string();
     }},
    {"scale", 0, "N", FOR_BOTH, "window size: N times 320 x 240",
     [](CommandLine& line, std::string_view value) {
         return parse_number_between(value, 1, 16, line.machine.scale) ? std::string()
                                                                       : "--scale takes a whole number from 1 to 16";
     }},
    {"fullscreen", 0, nullptr, FOR_BOTH, "start in full screen (Alt+Enter switches)",
     [](CommandLine& line, std::string_view) {
         line.machine.fullscreen = true;
         return std::string();
     }},
    {"shot", 0, "FRAME:FILE", FOR_BOTH, "write FILE.png of that frame (repeatable; never over a file)",
     [](CommandLine& line, std::string_view value) {
         const std::size_t colon = value.find(':');
         std::uint32_t frame = 0;
         if (colon == std::string_view::npos || colon + 1 == value.size() ||
             !parse_number(value.substr(0, colon), frame))
             return std::string("--shot takes FRAME:FILE.png");
         line.machine.shots.push_back({frame, std::string(value.substr(colon + 1))});
         return std::string();
     }},
    {"shot-scale", 0, "N", FOR_BOTH, "shots at 4:3, N times 320 x 240 (1: native size)",
     [](CommandLine& line, std::string_view value) {
         return parse_number_between(value, 1, 8, line.machine.shot_scale)
                    ? std::string()
                    : "--shot-scale takes a whole number from 1 to 8";
     }},
    {"trace", 0, "FILE", FOR_DEMO, "write one line per frame: frame order row screen-crc dac-crc step", set_trace},
    {"trace", 0, "FILE", FOR_INTRO,
     "write one line per frame: frame 0 0 screen-crc dac-crc step\n"
     "(the intro plays no music: order and row are always 0)",
     set_trace},
    {"record", 0, "FILE", FOR_DEMO,
     "render the whole run into a video with sound, as fast as possible\n"
     "(.mp4: H.264 and AAC at 4:3; .mkv: lossless, native size, FLAC)",
     set_record},
    {"record", 0, "FILE", FOR_INTRO,
     "render the whole run into a video, as fast as possible; the intro has no sound,\n"
     "so neither has the video (.mp4: H.264 at 4:3; .mkv: lossless, native size)",
     set_record},
    {"card", 0, "sb|gus", FOR_DEMO, "the sound card, Sound Blaster or Gravis UltraSound: nothing is asked",
     [](CommandLine& line, std::string_view value) {
         const auto is = [value](std::string_view name) {
             return value.size() == name.size() &&
                    std::equal(value.begin(), value.end(), name.begin(),
                               [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
         };
         if (is("sb")) {
             line.card = SoundCardChoice::sound_blaster;
         } else if (is("gus")) {
             line.card = SoundCardChoice::gravis_ultrasound;
         } else {
             return std::string("--card takes sb or gus");
         }
         return std::string();
     }},
    {"audio-delay", 0, "MS", FOR_DEMO,
     "the sound device plays MS milliseconds later than it says (-1000 to 1000):\n"
     "the pictures wait for it (earlier when negative)",
     [](CommandLine& line, std::string_view value) {
         const char* end = value.data() + value.size();
         int delay = 0;
         const auto [rest, error] = std::from_chars(value.data(), end, delay);
         if (value.empty() || error != std::errc{} || rest != end || delay < -1000 || delay > 1000)
             return std::string("--audio-delay takes milliseconds from -1000 to 1000");
         line.machine.audio_delay_ms = delay;
         return std::string();
     }},
    {"nosound", 0, nullptr, FOR_DEMO, "no sound device: the music keeps its pace unheard, the show runs as with sound",
     [](CommandLine& line, std::string_view) {
         line.machine.sound = false;
         return std::string();
     }},
    {"escape-at", 0, "FRAME", FOR_DEMO, "hold Escape down from that frame on",
     [](CommandLine& line, std::string_view value) {
         std::uint32_t frame = 0;
         if (!parse_number(value, frame)) return std::string("--escape-at takes a frame number");
         line.machine.keys.push_back({frame, SCAN_ESCAPE, 27});
         return std::string();
     }},
    {"key-at", 0, "FRAME", FOR_BOTH, "press and release a key at that frame (repeatable)",
     [](CommandLine& line, std::string_view value) {
         std::uint32_t frame = 0;
         if (!parse_number(value, frame)) return std::string("--key-at takes a frame number");
         line.machine.keys.push_back({frame, SCAN_SPACE, ' '});
         line.machine.keys.push_back({frame, static_cast<std::uint8_t>(SCAN_SPACE | SCAN_RELEASE), 0});
         return std::string();
     }},
    {"screen", 0, "FILE", FOR_INTRO, "the start-up screen: a 4000 or 8000 byte cell dump, or text",
     [](CommandLine& line, std::string_view value) {
         if (value.empty()) return std::string("--screen takes a file name");
         line.screen_file = std::string(value);
         return std::string();
     }},
    {"lines", 0, "25|43|50", FOR_INTRO, "the start-up text mode",
     [](CommandLine& line, std::string_view value) {
         int lines = 0;
         if (!parse_number_between(value, 25, 50, lines) || (lines != 25 && lines != 43 && lines != 50))
             return std::string("--lines takes 25, 43 or 50");
         line.lines = lines;
         return std::string();
     }},
    {"help", 'h', nullptr, FOR_BOTH, "this text",
     [](CommandLine& line, std::string_view) {
         line.show_help = true;
         return std::string();
     }},
    {"version", 'V', nullptr, FOR_BOTH, "the version",
     [](CommandLine& line, std::string_view) {
         line.show_version = true;
         return std::string();
     }},
};

unsigned program_bit(Program program) { return program == Program::demo ? FOR_DEMO : FOR_INTRO; }

// The options of one program, in the order --help lists them.
std::vector<const OptionEntry*> options_of(Program program) {
    std::vector<const OptionEntry*> list;
    for (const OptionEntry& entry : OPTIONS)
        if (entry.programs & program_bit(program)) list.push_back(&entry);
    return list;
}

// Why getopt_long refused a long option word: no option begins so, or several do.
std::string refused_long_option(const std::vector<const OptionEntry*>& options, std::string_view word) {
    std::string_view name = word.substr(2);
    name = name.substr(0, name.find('='));
    std::string candidates;
    for (const OptionEntry* entry : options)
        if (std::string_view(entry->name).starts_with(name))
            candidates += std::string(candidates.empty() ? "" : ", ") + "--" + entry->name;
    if (candidates.empty()) return "unknown option " + std::string(word) + " (see --help)";
    return "ambiguous option " + std::string(word) + ": " + candidates + " (see --help)";
}

}  // namespace

std::string invoked_name(Program program, const char* argv0) {
    const std::string_view path = argv0 ? argv0 : "";
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    if (!name.empty()) return std::string(name);
    return program == Program::demo ? "demo" : "intro";
}

std::string usage_text(Program program, std::string_view name) {
    const bool demo = program == Program::demo;
    if (name.empty()) name = demo ? "demo" : "intro";
    std::string text = "Usage: " + std::string(name) + " [options]\n";
    text += demo ? "Asks for the sound card (unless --card names it), then plays the show in a window.\n"
                   "Escape ends it.\n"
                 : "Shows the board's advert; any key ends the dot swarm.\n";
    constexpr std::size_t HELP_COLUMN = 23;
    for (const OptionEntry* entry : options_of(program)) {
        std::string left = "  ";
        if (entry->short_name) left += std::string("-") + entry->short_name + ", ";
        left += std::string("--") + entry->name;
        if (entry->argument) left += std::string(" ") + entry->argument;
        left.resize(std::max(left.size() + 2, HELP_COLUMN), ' ');
        text += left;
        for (const char* c = entry->help; *c; ++c) {
            text += *c;
            if (*c == '\n') text += std::string(HELP_COLUMN, ' ');
        }
        text += '\n';
    }
    text +=
        "Values may also be given as --option=VALUE; a long option may be shortened to any\n"
        "unique beginning.\n"
        "Keys in the window, never seen by the program:\n"
        "  Alt+Enter            full screen on and off\n"
        "  F12                  screenshot at 4:3, the window's whole scale, into the current folder\n"
        "  Pause, Ctrl+P        pause and resume";
    text += demo ? " picture and sound\n  Ctrl+M               mute and unmute the sound\n" : "\n";
    return text;
}

CommandLine parse_command_line(Program program, int argc, char** argv) {
    CommandLine line;
    auto fail = [&line](std::string message) {
        line.error = std::move(message);
        return line;
    };
    const std::vector<const OptionEntry*> options = options_of(program);
    std::vector<option> long_options;
    std::string short_options = ":";  // ':' first: a missing value is told apart from an unknown option
    for (std::size_t i = 0; i < options.size(); ++i) {
        long_options.push_back({options[i]->name, options[i]->argument ? required_argument : no_argument, nullptr,
                                FIRST_LONG_VALUE + static_cast<int>(i)});
        if (options[i]->short_name) short_options += options[i]->short_name;
    }
    long_options.push_back({nullptr, 0, nullptr, 0});

    optind = 0;  // start afresh: the parser keeps its place between calls
    opterr = 0;  // the complaints are ours
    for (;;) {
        const int found = getopt_long(argc, argv, short_options.c_str(), long_options.data(), nullptr);
        if (found == -1) break;
        if (found == ':') {
            const std::string name = optopt >= FIRST_LONG_VALUE
                                         ? std::string("--") + options[optopt - FIRST_LONG_VALUE]->name
                                         : std::string("-") + static_cast<char>(optopt);
            return fail(name + " needs a value (see --help)");
        }
        if (found == '?') {
            if (optopt >= FIRST_LONG_VALUE)
                return fail(std::string("--") + options[optopt - FIRST_LONG_VALUE]->name + " takes no value");
            if (optopt != 0) return fail(std::string("unknown option -") + static_cast<char>(optopt) + " (see --help)");
            return fail(refused_long_option(options, argv[optind - 1]));
        }
        const OptionEntry* entry = nullptr;
        if (found >= FIRST_LONG_VALUE) {
            entry = options[static_cast<std::size_t>(found - FIRST_LONG_VALUE)];
        } else {
            for (const OptionEntry* candidate : options)
                if (candidate->short_name == found) entry = candidate;
        }
        std::string complaint = entry->apply(line, optarg ? std::string_view(optarg) : std::string_view());
        if (!complaint.empty()) return fail(std::move(complaint));
    }
    if (optind < argc) return fail("unexpected argument " + std::string(argv[optind]) + " (see --help)");
    return line;
}

std::optional<int> answer_command_line(const CommandLine& line, Program program, const std::string& name,
                                       const char* version) {
    if (!line.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), line.error.c_str());
        return 2;
    }
    if (line.show_help) {
        std::fputs(usage_text(program, name).c_str(), stdout);
        return 0;
    }
    if (line.show_version) {
        std::puts(version);
        return 0;
    }
    return std::nullopt;
}

}  // namespace pc
