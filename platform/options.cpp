// Reading a program's command line in the GNU form, and the options every program shares.
#include "platform/options.h"

#include "platform/pc.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace pc {
namespace {

// Long options get values above every character, so that a value names its table entry.
constexpr int FIRST_LONG_VALUE = 256;

// Why getopt_long refused a long option word: no option begins so, or several do.
std::string refused_long_option(std::span<const OptionSpelling> options, std::string_view word) {
    std::string_view name = word.substr(2);
    // An attached value is cut off first, so "--sho=5" is looked up as "sho". With shot and
    // shot-scale in the table, both begin so and both are listed in the complaint.
    name = name.substr(0, name.find('='));
    std::string candidates;
    for (const OptionSpelling& option : options)
        if (std::string_view(option.name).starts_with(name))
            candidates += std::string(candidates.empty() ? "" : ", ") + "--" + option.name;
    if (candidates.empty()) return "unknown option " + std::string(word) + " (see --help)";
    return "ambiguous option " + std::string(word) + ": " + candidates + " (see --help)";
}

}  // namespace

// The whole text must be the number: from_chars takes no leading blank or plus sign, and "12x"
// fails because rest stops before the end. A number too large for int comes back as an error, not
// wrapped. Both low and high are allowed values.
std::optional<int> whole_number(std::string_view text, int low, int high) {
    const char* end = text.data() + text.size();
    int number = 0;
    const auto [rest, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc{} || rest != end || number < low || number > high) return std::nullopt;
    return number;
}

// Parsed as unsigned, so "-1" is refused instead of wrapping to a huge frame; any value up to
// 4294967295 passes.
std::optional<std::uint32_t> frame_number(std::string_view text) {
    const char* end = text.data() + text.size();
    std::uint32_t number = 0;
    const auto [rest, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc{} || rest != end) return std::nullopt;
    return number;
}

// Like the other option handlers here, it returns the complaint as text, and an empty string means
// the option was accepted.
std::string set_headless(CommandLine& line, std::string_view) {
    line.machine.backend = BackendKind::headless;
    return {};
}

std::string set_scale(CommandLine& line, std::string_view value) {
    // The range begins at 1: the value 0 is the field's default, which leaves the choice of a
    // fitting size to the window.
    const std::optional<int> scale = whole_number(value, 1, 16);
    if (!scale) return "--scale takes a whole number from 1 to 16";
    line.machine.scale = *scale;
    return {};
}

std::string set_fullscreen(CommandLine& line, std::string_view) {
    line.machine.fullscreen = true;
    return {};
}

std::string add_shot(CommandLine& line, std::string_view value) {
    // The first colon splits the value, so the file name may hold others: "120:a:b.png" is frame
    // 120 and file "a:b.png".
    const std::size_t colon = value.find(':');
    const std::optional<std::uint32_t> frame =
        colon == std::string_view::npos ? std::nullopt : frame_number(value.substr(0, colon));
    // Without a colon, frame is empty and the test stops there, so colon + 1 is not computed from
    // npos.
    if (!frame || colon + 1 == value.size()) return "--shot takes FRAME:FILE.png";
    line.machine.shots.push_back({*frame, std::string(value.substr(colon + 1))});
    return {};
}

std::string set_shot_scale(CommandLine& line, std::string_view value) {
    const std::optional<int> scale = whole_number(value, 1, 8);
    if (!scale) return "--shot-scale takes a whole number from 1 to 8";
    line.machine.shot_scale = *scale;
    return {};
}

std::string set_trace(CommandLine& line, std::string_view value) {
    // An empty trace_file stands for no trace in the machine's options, so "--trace=" would
    // otherwise be ignored silently.
    if (value.empty()) return "--trace takes a file name";
    line.machine.trace_file = std::string(value);
    return {};
}

// A recording renders in virtual time: it needs no window.
std::string set_record(CommandLine& line, std::string_view value) {
    if (value.empty()) return "--record takes a file name (.mp4, .mkv lossless; .flac, .wav, .ogg: the sound)";
    line.machine.record_file = std::string(value);
    line.machine.backend = BackendKind::headless;
    return {};
}

std::string set_video(CommandLine& line, std::string_view value) {
    const struct {
        const char* name;
        VideoPreset preset;
    } presets[] = {
        {"native", VideoPreset::native}, {"1080p60", VideoPreset::hd_1080p60}, {"2160p60", VideoPreset::uhd_2160p60}};
    // The name must match exactly; an unknown one leaves the preset as it was.
    for (const auto& entry : presets)
        if (value == entry.name) {
            line.machine.video = entry.preset;
            return {};
        }
    return "--video takes native, 1080p60 or 2160p60";
}

std::string add_key(CommandLine& line, std::string_view value) {
    const std::optional<std::uint32_t> frame = frame_number(value);
    if (!frame) return "--key-at takes a frame number";
    // Press and release fall on the same frame. The machine delivers a frame's keys in list order,
    // so the press has to be added first; the release then leaves its code in the data port and
    // types nothing.
    line.machine.keys.push_back({*frame, SCAN_SPACE, ' '});
    line.machine.keys.push_back({*frame, static_cast<std::uint8_t>(SCAN_SPACE | SCAN_RELEASE), 0});
    return {};
}

std::string ask_opens_window(CommandLine& line, std::string_view) {
    // Just noted here and answered once the whole line is read, so options after this one still
    // count.
    line.ask_opens_window = true;
    return {};
}

std::string show_help(CommandLine& line, std::string_view) {
    line.show_help = true;
    return {};
}

std::string show_version(CommandLine& line, std::string_view) {
    line.show_version = true;
    return {};
}

// Turns the table into getopt_long's two forms, then calls apply for each option in command-line
// order. The first complaint ends the reading and is returned; options applied before it keep
// their effect. An empty result means that every word was accepted.
std::string read_options(std::span<const OptionSpelling> options, int argc, char** argv,
                         const std::function<std::string(std::size_t index, std::string_view value)>& apply) {
    std::vector<option> long_options;
    std::string short_options = ":";  // ':' first: a missing value is told apart from an unknown option
    for (std::size_t i = 0; i < options.size(); ++i) {
        // With a null flag pointer getopt_long returns the entry's last field, here 256 plus the
        // table index: entry 3 comes back as 259. Errors report the same number in optopt.
        long_options.push_back({options[i].name, options[i].argument ? required_argument : no_argument, nullptr,
                                FIRST_LONG_VALUE + static_cast<int>(i)});
        if (options[i].short_name) short_options += options[i].short_name;
    }
    // getopt_long finds the end of the table by this zeroed entry.
    long_options.push_back({nullptr, 0, nullptr, 0});

    optind = 0;  // start afresh: the parser keeps its place between calls
    opterr = 0;  // the complaints are ours
    for (;;) {
        const int found = getopt_long(argc, argv, short_options.c_str(), long_options.data(), nullptr);
        if (found == -1) break;
        if (found == ':') {
            const std::string name = optopt >= FIRST_LONG_VALUE
                                         ? std::string("--") + options[optopt - FIRST_LONG_VALUE].name
                                         : std::string("-") + static_cast<char>(optopt);
            return name + " needs a value (see --help)";
        }
        if (found == '?') {
            // A '?' has three causes, told apart by optopt: a table value means a long option was
            // given a value it does not take, another non-zero value is an unknown short letter,
            // and 0 is a long word that is unknown or ambiguous.
            if (optopt >= FIRST_LONG_VALUE)
                return std::string("--") + options[optopt - FIRST_LONG_VALUE].name + " takes no value";
            if (optopt != 0) return std::string("unknown option -") + static_cast<char>(optopt) + " (see --help)";
            // optind has already moved past the refused word, so the word is one place back.
            return refused_long_option(options, argv[optind - 1]);
        }
        std::size_t index = 0;
        // A long option's index is found by subtraction, a short one's by search. The search needs
        // no bound, since getopt_long accepts just the letters that came from this table.
        if (found >= FIRST_LONG_VALUE) {
            index = static_cast<std::size_t>(found - FIRST_LONG_VALUE);
        } else {
            while (options[index].short_name != found) ++index;
        }
        // optarg is null for an option without a value, and a string_view must not be built from a
        // null pointer.
        std::string complaint = apply(index, optarg ? std::string_view(optarg) : std::string_view());
        if (!complaint.empty()) return complaint;
    }
    // GNU getopt moves plain words behind the options, so whatever is left from optind on is an
    // argument that no option took.
    if (optind < argc) return "unexpected argument " + std::string(argv[optind]) + " (see --help)";
    return {};
}

std::string invoked_name(const ProgramText& program, const char* argv0) {
    const std::string_view path = argv0 ? argv0 : "";
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // path. A null argv0 or a path ending in a slash leaves an empty name, replaced by build_name.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    return std::string(name.empty() ? program.build_name : name);
}

std::string usage_text(const ProgramText& program, std::span<const OptionSpelling> options, std::string_view name) {
    if (name.empty()) name = program.build_name;
    std::string text = "Usage: " + std::string(name) + " [options]\n" + program.about;
    constexpr std::size_t HELP_COLUMN = 23;
    for (const OptionSpelling& option : options) {
        std::string left = "  ";
        if (option.short_name) left += std::string("-") + option.short_name + ", ";
        left += std::string("--") + option.name;
        if (option.argument) left += std::string(" ") + option.argument;
        // Short left parts are padded to column 23; longer ones keep two blanks before the help,
        // so one of 23 characters grows to 25 and its help starts further right.
        left.resize(std::max(left.size() + 2, HELP_COLUMN), ' ');
        text += left;
        for (const char* c = option.help; *c; ++c) {
            text += *c;
            // Continuation lines of a help text are indented to the same column.
            if (*c == '\n') text += std::string(HELP_COLUMN, ' ');
        }
        text += '\n';
    }
    text +=
        "Values may also be given as --option=VALUE; a long option may be shortened to any\n"
        "unique beginning.\n"
        "Keys in the window, never seen by the program:\n"
        "  Alt+Enter            full screen on and off\n"
        "  F12                  screenshot at 4:3, the window's whole scale, into the current folder;\n"
        "                       started from the menu (no terminal) or in a folder it cannot write,\n"
        "                       into Glasswander in the pictures folder (xdg-user-dir PICTURES)\n"
        "  Pause, Ctrl+P        pause and resume";
    // The Pause line above was left without its line break; both branches complete it.
    text += program.has_sound ? " picture and sound\n  Ctrl+M               mute and unmute the sound\n" : "\n";
    if (program.has_chapters)
        text +=
            "  Left, Right          10 s back and ahead (the show replays from its start unseen)\n"
            "  Page Up, Page Down   the previous and the next chapter (the title names it)\n"
            "  Home                 the start of the show\n";
    return text;
}

// Gives the exit code when the command line itself settles the run, or nullopt when the program
// should go on. An error comes first, so a faulty line prints no help even if help was asked for.
std::optional<int> answer_command_line(const CommandLine& line, const ProgramText& program,
                                       std::span<const OptionSpelling> options, const std::string& name) {
    if (!line.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), line.error.c_str());
        return 2;
    }
    if (line.ask_opens_window) {
        // Answers through the exit code alone, 0 for a window and 1 for none, and prints nothing.
        // It stands before help and version because those would end the run without a window.
        const bool opens = !line.show_help && !line.show_version && line.machine.backend == BackendKind::window;
        return opens ? 0 : 1;
    }
    if (line.show_help) {
        std::fputs(usage_text(program, options, name).c_str(), stdout);
        return 0;
    }
    if (line.show_version) {
        std::puts(program.version);
        return 0;
    }
    return std::nullopt;
}

}  // namespace pc
