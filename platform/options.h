// The command-line parser and the options every program shares. Each program declares its own
// table: the shared options it takes, in the order its --help lists them, and its own options
// with their fields. With no arguments a program does exactly what it must; options only add
// ways to watch and test it.
#pragma once

#include "platform/machine.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// What the shared options set. A program's own command line derives from it and adds its fields.
struct CommandLine {
    MachineOptions machine;
    bool show_help = false;
    bool show_version = false;
    bool ask_opens_window = false;  // --opens-window: the exit code tells whether a window would open
    std::string error;              // not empty: the arguments were wrong; this says how
};

// How an option is written and how --help tells it.
struct OptionSpelling {
    const char* name;
    char short_name;       // 0: long form only
    const char* argument;  // how --help names the value; nullptr: the option takes none
    const char* help;      // further lines of help start with '\n'
};

// One entry of a program's table of options, for its command line `Line` (derived from
// CommandLine). `apply` gets the value (empty for an option that takes none) and returns the
// complaint when the value is wrong.
template <typename Line>
struct Option {
    const char* name;
    char short_name;
    const char* argument;
    const char* help;
    std::string (*apply)(Line& line, std::string_view value);

    constexpr OptionSpelling spelling() const { return {name, short_name, argument, help}; }
};

// What a program says of itself in --help and --version.
struct ProgramText {
    const char* build_name;     // the name when argv[0] gives none (demo, intro)
    const char* about;          // the lines after the usage line
    bool has_sound;             // --help lists the window's keys for the sound
    const char* version;        // what --version prints
    bool has_chapters = false;  // --help lists the window's seek keys
};

// The values the shared options read.
// A whole number in decimal digits (a '-' first when negative) from low to high; else nothing.
std::optional<int> whole_number(std::string_view text, int low, int high);
// A frame number: decimal digits alone, up to 2^32 - 1; else nothing.
std::optional<std::uint32_t> frame_number(std::string_view text);

// What the shared options do, each as its entry in a program's table calls it.
std::string set_headless(CommandLine& line, std::string_view value);
std::string set_scale(CommandLine& line, std::string_view value);
std::string set_fullscreen(CommandLine& line, std::string_view value);
std::string add_shot(CommandLine& line, std::string_view value);
std::string set_shot_scale(CommandLine& line, std::string_view value);
std::string set_trace(CommandLine& line, std::string_view value);
std::string set_record(CommandLine& line, std::string_view value);
std::string set_video(CommandLine& line, std::string_view value);
std::string add_key(CommandLine& line, std::string_view value);
std::string ask_opens_window(CommandLine& line, std::string_view value);
std::string show_help(CommandLine& line, std::string_view value);
std::string show_version(CommandLine& line, std::string_view value);

// The shared options as entries of a program's table. --trace and --record take the program's
// own prose, for what its trace and its video hold.
template <typename Line>
struct SharedOptions {
    template <std::string (*set)(CommandLine&, std::string_view)>
    static std::string apply(Line& line, std::string_view value) {
        return set(line, value);
    }

    static constexpr Option<Line> headless{
        "headless", 0, nullptr, "no window, no sound device: virtual time, as fast as possible", apply<set_headless>};
    static constexpr Option<Line> scale{"scale", 0, "N", "window size: N times 320 x 240", apply<set_scale>};
    static constexpr Option<Line> fullscreen{"fullscreen", 0, nullptr, "start in full screen (Alt+Enter switches)",
                                             apply<set_fullscreen>};
    static constexpr Option<Line> shot{"shot", 0, "FRAME:FILE",
                                       "write FILE.png of that frame (repeatable; never over a file)", apply<add_shot>};
    static constexpr Option<Line> shot_scale{"shot-scale", 0, "N", "shots at 4:3, N times 320 x 240 (1: native size)",
                                             apply<set_shot_scale>};
    static constexpr Option<Line> trace(const char* help) { return {"trace", 0, "FILE", help, apply<set_trace>}; }
    static constexpr Option<Line> record(const char* help) { return {"record", 0, "FILE", help, apply<set_record>}; }
    static constexpr Option<Line> video{"video", 0, "PRESET",
                                        "the .mp4's picture: native (1280 x 960, 70 frames a second),\n"
                                        "1080p60 (1440 x 1080) or 2160p60 (2880 x 2160) at 60, as video sites play",
                                        apply<set_video>};
    static constexpr Option<Line> key_at{"key-at", 0, "FRAME", "press and release a key at that frame (repeatable)",
                                         apply<add_key>};
    static constexpr Option<Line> opens_window{
        "opens-window", 0, nullptr, "run nothing; exit code 0 when the other options would open a window, 1 when not",
        apply<ask_opens_window>};
    static constexpr Option<Line> help{"help", 'h', nullptr, "this text", apply<show_help>};
    static constexpr Option<Line> version{"version", 'V', nullptr, "the version and the licence", apply<show_version>};
};

// The parser of the GNU form (-h, -V, --option value, --option=value, any unique abbreviation of a
// long option) over a table's spellings: calls apply(index, value) for each option in order and
// returns the first complaint, empty when the words are right.
std::string read_options(std::span<const OptionSpelling> options, int argc, char** argv,
                         const std::function<std::string(std::size_t index, std::string_view value)>& apply);
// The --help text; its usage line names the program `name`, by default the build's name.
std::string usage_text(const ProgramText& program, std::span<const OptionSpelling> options, std::string_view name = {});
// The name the program was started by, without its folder (an installed demo is glasswander),
// for --help and messages; the build's name when argv[0] gives none.
std::string invoked_name(const ProgramText& program, const char* argv0);
// What every program does first with its command line: a wrong one is reported on stderr (exit
// code 2); --opens-window is answered in the exit code; --help and --version are answered on
// stdout (exit code 0). Returns the exit code when the program is done with that, nothing when
// it goes on.
std::optional<int> answer_command_line(const CommandLine& line, const ProgramText& program,
                                       std::span<const OptionSpelling> options, const std::string& name);

// A program's command line: what the program says of itself and its table of options.
template <typename Line>
struct ProgramOptions {
    ProgramText text;
    std::span<const Option<Line>> options;

    Line parse(int argc, char** argv) const {
        Line line;
        line.error = read_options(spellings(), argc, argv, [&](std::size_t index, std::string_view value) {
            return options[index].apply(line, value);
        });
        return line;
    }
    std::string usage(std::string_view name = {}) const { return usage_text(text, spellings(), name); }
    std::string program_name(const char* argv0) const { return invoked_name(text, argv0); }
    std::optional<int> answer(const Line& line, const std::string& name) const {
        return answer_command_line(line, text, spellings(), name);
    }

    std::vector<OptionSpelling> spellings() const {
        std::vector<OptionSpelling> list;
        for (const Option<Line>& option : options) list.push_back(option.spelling());
        return list;
    }
};

}  // namespace pc
