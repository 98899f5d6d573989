// The whole intro on the headless bench: the scenes frame by frame in the trace, the squeezed
// start-up screen, the final advert on the screen and on the terminal, and the start-up modes.
#include "intro/advert.h"
#include "intro/intro.h"
#include "intro/program.h"
#include "intro/terminal_echo.h"
#include "platform/bios_text.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "tests/intro/observed_pc.h"
#include "tests/intro/png_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the whole intro inside the test process on the headless PC and compares what it leaves
// behind: the trace, a screenshot, text memory and standard output. Most runs go through
// run_intro_with, which parses a real command line before it calls run_intro. The virtual PC is
// shared by the whole process and keeps its state after the intro returns, so the tests read the
// screen, the cursor and the key buffer afterwards. The process id in the temporary names keeps
// test processes that run side by side apart.
std::string temp_file(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("intro_" + std::to_string(::getpid()) + "_" + name)).string();
}

// Runs the intro as its entry does, with standard output caught; returns what it printed.
std::string run_intro_with(std::vector<std::string> arguments, int& exit_code) {
    arguments.insert(arguments.begin(), {"intro", "--headless"});
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, so that vector must not change until parse
    // has returned.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    const IntroCommandLine command_line = INTRO_OPTIONS.parse(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command_line.error, "");

    const std::string output_file = temp_file("stdout.txt");
    // Text still in the buffer belongs to the real output; without this flush it would end up in
    // the caught file.
    std::fflush(stdout);
    // The swap is made on the descriptor, not on the stream, so it also catches output that
    // bypasses stdio. The duplicate is the only way back to the real output.
    const int saved_stdout = ::dup(STDOUT_FILENO);
    std::FILE* output = std::fopen(output_file.c_str(), "w");
    ::dup2(::fileno(output), STDOUT_FILENO);
    exit_code = run_intro(command_line);
    // The intro's last text may still be buffered and must go out while the descriptor leads to
    // the file.
    std::fflush(stdout);
    ::dup2(saved_stdout, STDOUT_FILENO);
    ::close(saved_stdout);
    std::fclose(output);

    std::ifstream in(output_file);
    std::stringstream printed;
    printed << in.rdbuf();
    std::filesystem::remove(output_file);
    return printed.str();
}

std::vector<std::string> trace_steps(const std::string& trace_file) {
    std::ifstream trace(trace_file);
    std::vector<std::string> steps;
    // The step name is the last word of a trace line. In a line without a space rfind gives npos,
    // and adding 1 wraps to 0, so the whole line is kept.
    for (std::string line; std::getline(trace, line);) steps.push_back(line.substr(line.rfind(' ') + 1));
    std::filesystem::remove(trace_file);
    return steps;
}

// Builds the expected output by sending each advert byte through the code page table and writing
// the result as UTF-8 of one, two or three bytes. Byte 0xCD, for example, is U+2550 and becomes E2
// 95 90.
std::string advert_as_printed() {
    std::string text;
    for (const std::string_view line : ADVERT_LINES) {
        for (const char c : line) {
            // A plain char may be signed; without the cast, bytes from 0x80 up would give a wrong
            // index.
            const char32_t u = pc::CODE_PAGE_437_UNICODE[static_cast<std::uint8_t>(c)];
            if (u < 0x80)
                text += static_cast<char>(u);
            else if (u < 0x800)
                text += {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
            else
                text += {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (u & 0x3F))};
        }
        text += '\n';
    }
    return text;
}

void expect_final_advert_screen(int rows) {
    EXPECT_EQ(pc::text_rows(), rows);
    EXPECT_EQ(pc::cursor_position().row, 23);
    EXPECT_EQ(pc::cursor_position().column, 0);
    // A cell is two bytes, the character and then its attribute, with 80 cells to a row: row 1,
    // column 2 starts at byte 164.
    const auto cells = pc::text_memory();
    for (std::size_t row = 0; row < ADVERT_LINE_COUNT; ++row)
        for (std::size_t column = 0; column < ADVERT_LINES[row].size(); ++column) {
            ASSERT_EQ(cells[2 * (80 * row + column)], static_cast<std::uint8_t>(ADVERT_LINES[row][column]));
            ASSERT_EQ(cells[2 * (80 * row + column) + 1], 0x0F) << "bright white on the start-up background";
        }
}

TEST(IntroRun, ScenesFollowFrameByFrameAndTheAdvertIsLeftBehind) {
    const std::string trace = temp_file("trace.txt");
    const std::string last_frame = temp_file("last.png");
    int exit_code = -1;
    const std::string printed =
        run_intro_with({"--key-at", "100", "--trace", trace, "--shot", "188:" + last_frame}, exit_code);
    EXPECT_EQ(exit_code, 0);

    const std::vector<std::string> steps = trace_steps(trace);
    // Equal neighbouring steps are folded into one name and a count, so a scene that came back
    // later would show as a separate entry.
    std::vector<std::pair<std::string, int>> runs;
    for (const std::string& step : steps) {
        if (runs.empty() || runs.back().first != step) runs.push_back({step, 0});
        ++runs.back().second;
    }
    // The swarm's steps are nine frames each; the key at frame 100 lands in its tenth step.
    const std::vector<std::pair<std::string, int>> expected = {
        {"collapse_text", 17}, {"dot_swarm", 90}, {"fade_in_advert", 81}, {"reprint_advert", 1}};
    // The collapse takes frames 0 to 16, so frame 100 is the swarm's frame 83, and 83 / 9 puts it
    // in the tenth step, which still runs to its end: 90 frames. The sum is 189 frames, which
    // makes 188, the frame of the shot, the last one.
    EXPECT_EQ(runs, expected);

    expect_final_advert_screen(25);
    EXPECT_EQ(printed, advert_as_printed()) << "no colour sequences when the output is no terminal";

    // The window's last frame: the advert in bright white on black, the bands gone.
    const PngPicture frame = read_png(last_frame);
    std::filesystem::remove(last_frame);
    ASSERT_EQ(frame.width, 720);
    std::map<std::uint32_t, int> colours;
    for (const std::uint32_t pixel : frame.pixels) ++colours[pixel];
    // Counted before the lookup below, because operator[] would add a missing colour to the map.
    EXPECT_EQ(colours.size(), 2u);
    EXPECT_GT(colours[0xFFFFFF], 0);
    EXPECT_TRUE(pc::key_waiting()) << "the key that ended the swarm is never read";
}

TEST(IntroRun, FiftyLineStartCollapsesEightLineGlyphsAndEndsInFiftyLines) {
    const std::string screen = temp_file("screen.txt");
    {
        std::ofstream text(screen);
        for (int row = 0; row < 50; ++row) text << "Row " << row << " \xE2\x96\x88\n";  // ends in a full block
    }
    const std::string shot = temp_file("collapse.png");
    int exit_code = -1;
    const std::string printed =
        run_intro_with({"--lines", "50", "--screen", screen, "--key-at", "0", "--shot", "0:" + shot}, exit_code);
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(pc::start_up_mode(), pc::MODE_TEXT_80X25 | pc::TEXT_MODE_FONT_8X8);
    expect_final_advert_screen(50);
    EXPECT_EQ(printed, advert_as_printed());

    // The first collapse frame: rows 17 lines high, the 8 lines of each glyph on top. Fifty
    // lines of text scrolled the first one off, so row r shows "Row r+1".
    const PngPicture frame = read_png(shot);
    std::filesystem::remove(shot);
    std::filesystem::remove(screen);
    ASSERT_EQ(frame.width, 720);
    ASSERT_EQ(frame.height, 400);
    const std::uint32_t grey = 0xAAAAAA;
    // At 17 lines a row, the 400 lines hold 23 full rows and the first 9 lines of another, so the
    // labels run from "Row 1" to "Row 24".
    for (int y = 0; y < 400; ++y) {
        const int row = y / 17;
        const int line = y % 17;
        const std::string label = "Row " + std::to_string(row + 1);
        for (std::size_t column = 0; column < label.size(); ++column) {
            const std::uint8_t glyph_line =
                line < 8 ? pc::ROM_FONT_8X8[8u * static_cast<std::uint8_t>(label[column]) + line] : 0;
            for (int dot = 0; dot < 8; ++dot) {
                // The highest bit is the leftmost dot. Cells are 9 dots wide, and the ninth is not
                // compared.
                const bool set = (glyph_line & (0x80 >> dot)) != 0;
                ASSERT_EQ(frame.at(static_cast<int>(column) * 9 + dot, y), set ? grey : 0u)
                    << "row " << row << " line " << line << " column " << column;
            }
        }
    }
}

TEST(TerminalEcho, BrightWhiteFramesTheTextOnATerminal) {
    start_headless_pc();
    pc::start_text_runtime();
    pc::write_text_line("\xC9\xCD\xBB ok");
    EXPECT_EQ(text_screen_for_terminal(true), "\x1b[1;37m\u2554\u2550\u2557 ok\n\x1b[0m");
    EXPECT_EQ(text_screen_for_terminal(false), "\u2554\u2550\u2557 ok\n");
}

TEST(IntroRun, GraphicsModeStartRunsOnEightyByTwentyFive) {
    // The key is there from the first frame, so the swarm stops after a single step and the run
    // stays short.
    start_observed_pc([] {}, {key_press_at(0)});
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    // Reads the mode the PC is in at this moment, so the graphics mode has to be set first.
    pc::start_text_runtime();
    EXPECT_EQ(pc::video_mode(), pc::MODE_TEXT_80X25);
    EXPECT_EQ(pc::start_up_mode(), pc::MODE_TEXT_80X25);
    EXPECT_EQ(pc::text_rows(), 25);
    EXPECT_EQ(intro_main(), 0);
    expect_final_advert_screen(25);
}

}  // namespace
