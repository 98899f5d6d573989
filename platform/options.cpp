// Reading the command line shared by both programs.
#include "platform/options.h"

#include <charconv>
#include <string_view>

namespace pc {
namespace {

constexpr std::uint8_t SCAN_SPACE = 0x39;

bool parse_number(std::string_view text, std::uint32_t& value) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && rest == end && !text.empty();
}

}  // namespace

std::string usage_text(Program program) {
    const bool demo = program == Program::demo;
    std::string text = demo ? "Usage: demo [options]\n"
                              "Asks for the sound card, then plays the show in a window. Escape ends it.\n"
                            : "Usage: intro [options]\n"
                              "Shows the board's advert; any key ends the dot swarm.\n";
    text +=
        "  --headless           no window, no sound device: virtual time, as fast as possible\n"
        "  --scale N            window size: N times 320 x 240\n"
        "  --fullscreen         start in full screen (Alt+Enter switches)\n"
        "  --shot FRAME:FILE    write FILE.png of that frame (repeatable)\n"
        "  --shot-scale N       shots at 4:3, N times 320 x 240 (1: native size)\n"
        "  --trace FILE         write one line per frame: frame order row screen-crc dac-crc step\n"
        "  --record FILE        render the whole run into a video with sound, as fast as possible\n"
        "                       (.mp4: H.264 and AAC at 4:3; .mkv: lossless, native size, FLAC)\n";
    if (demo) text += "  --escape-at FRAME    hold Escape down from that frame on\n";
    text += "  --key-at FRAME       press and release a key at that frame (repeatable)\n";
    if (!demo)
        text +=
            "  --screen FILE        the start-up screen: a 4000 or 8000 byte cell dump, or text\n"
            "  --lines 25|43|50     the start-up text mode\n";
    text +=
        "  --help               this text\n"
        "  --version            the version\n";
    return text;
}

CommandLine parse_command_line(Program program, int argc, char** argv) {
    CommandLine line;
    MachineOptions& machine = line.machine;
    auto fail = [&line](std::string message) {
        line.error = std::move(message);
        return line;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view argument;
        std::uint32_t number = 0;
        if (option == "--help") {
            line.show_help = true;
        } else if (option == "--version") {
            line.show_version = true;
        } else if (option == "--headless") {
            machine.backend = BackendKind::headless;
        } else if (option == "--fullscreen") {
            machine.fullscreen = true;
        } else if (option == "--scale") {
            if (!value(argument) || !parse_number(argument, number) || number < 1 || number > 16)
                return fail("--scale takes a whole number from 1 to 16");
            machine.scale = static_cast<int>(number);
        } else if (option == "--shot") {
            const std::size_t colon = value(argument) ? argument.find(':') : std::string_view::npos;
            if (colon == std::string_view::npos || colon + 1 == argument.size() ||
                !parse_number(argument.substr(0, colon), number))
                return fail("--shot takes FRAME:FILE.png");
            machine.shots.push_back({number, std::string(argument.substr(colon + 1))});
        } else if (option == "--shot-scale") {
            if (!value(argument) || !parse_number(argument, number) || number < 1 || number > 8)
                return fail("--shot-scale takes a whole number from 1 to 8");
            machine.shot_scale = static_cast<int>(number);
        } else if (option == "--record") {
            if (!value(argument) || argument.empty())
                return fail("--record takes a file name (.mp4, or .mkv lossless)");
            machine.record_file = std::string(argument);
            machine.backend = BackendKind::headless;
        } else if (option == "--trace") {
            if (!value(argument) || argument.empty()) return fail("--trace takes a file name");
            machine.trace_file = std::string(argument);
        } else if (option == "--escape-at" && program == Program::demo) {
            if (!value(argument) || !parse_number(argument, number)) return fail("--escape-at takes a frame number");
            machine.keys.push_back({number, 0x01, 27});
        } else if (option == "--key-at") {
            if (!value(argument) || !parse_number(argument, number)) return fail("--key-at takes a frame number");
            machine.keys.push_back({number, SCAN_SPACE, ' '});
            machine.keys.push_back({number, static_cast<std::uint8_t>(SCAN_SPACE | 0x80), 0});
        } else if (option == "--screen" && program == Program::intro) {
            if (!value(argument) || argument.empty()) return fail("--screen takes a file name");
            line.screen_file = std::string(argument);
        } else if (option == "--lines" && program == Program::intro) {
            if (!value(argument) || !parse_number(argument, number) || (number != 25 && number != 43 && number != 50))
                return fail("--lines takes 25, 43 or 50");
            line.lines = static_cast<int>(number);
        } else {
            return fail("unknown option " + std::string(option) + " (see --help)");
        }
    }
    return line;
}

}  // namespace pc
