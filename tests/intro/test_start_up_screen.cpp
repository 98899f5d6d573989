// The start-up screen: the default console prompt, cell dumps and plain text files.
#include "intro/start_up_screen.h"

#include "platform/bios_text.h"
#include "platform/pc.h"
#include "tests/platform/headless_pc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string temp_file(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("intro_screen_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

std::string write_file(const std::string& name, const std::string& contents) {
    const std::string file = temp_file(name);
    std::ofstream(file, std::ios::binary) << contents;
    return file;
}

std::string row_text(int row) {
    std::string text;
    for (int column = 0; column < 80; ++column)
        text += static_cast<char>(pc::text_memory()[2u * static_cast<std::size_t>(80 * row + column)]);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(StartUpScreen, DefaultIsTheConsoleThatRanTheCommand) {
    for (const int rows : {25, 43, 50}) {
        start_headless_pc();
        show_start_up_screen("", rows);
        EXPECT_EQ(pc::text_rows(), rows);
        const pc::TextCursor cursor = pc::cursor_position();
        EXPECT_EQ(cursor.column, 0);
        ASSERT_GT(cursor.row, 2);
        EXPECT_TRUE(row_text(cursor.row - 1).ends_with(">intro")) << row_text(cursor.row - 1);
        EXPECT_EQ(row_text(cursor.row), "");
    }
}

TEST(StartUpScreen, CellDumpsFillTheScreenAndSetTheStartAttribute) {
    struct Case {
        std::size_t dump_rows;
        int screen_rows;
        int expected_cursor_row;
    };
    for (const Case& c : {Case{25, 25, 11}, Case{50, 50, 11}, Case{50, 25, 11}, Case{25, 50, 11}}) {
        std::string cells;
        for (std::size_t cell = 0; cell < 80 * c.dump_rows; ++cell) {
            const bool text = cell / 80 <= 10 && cell % 80 < 5;  // rows 0..10 hold "ABCDE"
            cells += text ? static_cast<char>('A' + cell % 80) : ' ';
            cells += '\x1E';
        }
        const std::string file = write_file("dump.bin", cells);
        start_headless_pc();
        show_start_up_screen(file, c.screen_rows);
        std::filesystem::remove(file);
        EXPECT_EQ(pc::text_rows(), c.screen_rows);
        EXPECT_EQ(row_text(10), "ABCDE");
        EXPECT_EQ(pc::cursor_position().row, c.expected_cursor_row);
        pc::start_text_runtime();
        pc::set_text_colour(15);
        EXPECT_EQ(pc::text_memory()[2 * 80 * 11 + 1], 0x1E);
        pc::write_text_line("x");
        EXPECT_EQ(pc::text_memory()[2 * 80 * 11 + 1], 0x1F) << "white on the start-up background";
    }
}

TEST(StartUpScreen, PlainTextIsDecodedIntoCodePage437) {
    struct Case {
        std::string text;
        std::string first_row;
    };
    for (const Case& c :
         {Case{"plain\r\nnext", "plain"}, Case{"caf\xC3\xA9 \xE2\x96\x88\xE2\x95\x90", "caf\x82 \xDB\xCD"},
          Case{"a\tb", "a       b"}, Case{"raw \xB0\xB1", "raw \xB0\xB1"}, Case{"\xE2\x82\xAC euro", "? euro"}}) {
        const std::string file = write_file("screen.txt", c.text);
        start_headless_pc();
        show_start_up_screen(file, 25);
        std::filesystem::remove(file);
        EXPECT_EQ(row_text(0), c.first_row);
    }
}

TEST(StartUpScreen, MissingFileIsReported) {
    start_headless_pc();
    EXPECT_THROW(show_start_up_screen(temp_file("missing.txt"), 25), std::runtime_error);
}

}  // namespace
