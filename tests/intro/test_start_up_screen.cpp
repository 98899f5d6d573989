// The start-up screen: the default console prompt, cell dumps and plain text files.
#include "intro/start_up_screen.h"

#include "platform/bios_text.h"
#include "platform/pc.h"
#include "platform/stderr_message.h"
#include "tests/platform/headless_pc.h"
#include "tests/platform/writerless_fifo.h"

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
        show_start_up_screen(read_start_up_screen(""), rows);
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
        show_start_up_screen(read_start_up_screen(file), c.screen_rows);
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
          Case{"a\tb", "a       b"}, Case{"raw \xB0\xB1", "raw \xB0\xB1"}, Case{"\xE2\x82\xAC euro", "? euro"},
          // The symbols the code page shows for its low codes are its characters too.
          Case{"I \xE2\x99\xA5 BBS", "I \x03 BBS"}, Case{"\xE2\x98\xBA\xE2\x8C\x82", "\x01\x7F"},
          // A byte that starts no UTF-8 sequence is code page 437 itself, and what follows is read anew.
          Case{"\xE2\xFB ok", "\xE2\xFB ok"}, Case{"\xFB\x80\x80\x80", "\xFB\x80\x80\x80"}}) {
        const std::string file = write_file("screen.txt", c.text);
        start_headless_pc();
        show_start_up_screen(read_start_up_screen(file), 25);
        std::filesystem::remove(file);
        EXPECT_EQ(row_text(0), c.first_row);
    }
}

TEST(StartUpScreen, MissingFileIsReported) {
    start_headless_pc();
    EXPECT_THROW(read_start_up_screen(temp_file("missing.txt")), std::runtime_error);
}

// A FIFO is refused at once, without waiting for a writer; a device gives what it has without
// waiting, and no more than a screen: /dev/null is an empty screen, /dev/zero is cut short.
TEST(StartUpScreen, FifoIsRefusedAndADeviceReadWithoutWaiting) {
    start_headless_pc();
    const auto refused = [](const std::string& file) {
        try {
            show_start_up_screen(read_start_up_screen(file), 25);
        } catch (const std::runtime_error& error) {
            return std::string(error.what()).find("FIFO") != std::string::npos;
        }
        return false;
    };
    testing::internal::CaptureStderr();
    EXPECT_FALSE(refused("/dev/null"));
    EXPECT_EQ(row_text(0), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(refused("/dev/zero"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("only its first 16100 bytes"), std::string::npos);
    bool fifo_refused = false;
    const std::string fifo = temp_file("fifo");
    EXPECT_TRUE(returns_without_a_writer(fifo, [&] { fifo_refused = refused(fifo); }));
    std::filesystem::remove(fifo);
    EXPECT_TRUE(fifo_refused);
}

// Of a file larger than any screen only the part that can show is read, with a word on stderr:
// a huge file shows as its first 16100 bytes (50 lines of 80 four-byte characters) do.
TEST(StartUpScreen, HugeFileIsReadOnlyAsFarAsAScreenGoes) {
    std::string lines;
    for (int number = 0; lines.size() < 16100; ++number) lines += "line " + std::to_string(number) + "\n";
    lines.resize(16100);
    const std::string screen = write_file("screen.txt", lines), huge = write_file("huge.txt", lines + "more");
    std::filesystem::resize_file(huge, 3ull << 30);  // sparse: 3 GiB of nothing after the lines
    const auto shown = [](const std::string& file, std::string& said) {
        start_headless_pc();
        testing::internal::CaptureStderr();
        show_start_up_screen(read_start_up_screen(file), 50);
        said = testing::internal::GetCapturedStderr();
        const auto memory = pc::text_memory();
        return std::vector<std::uint8_t>(memory.begin(), memory.end());
    };
    std::string said_of_screen, said_of_huge;
    const std::vector<std::uint8_t> expected = shown(screen, said_of_screen);
    EXPECT_EQ(shown(huge, said_of_huge), expected);
    EXPECT_EQ(said_of_screen, "");
    EXPECT_EQ(said_of_huge, pc::program_name() + ": the screen file " + huge +
                                " is larger than a screen: only its first 16100 bytes are shown\n");
    std::filesystem::remove(screen);
    std::filesystem::remove(huge);
}

}  // namespace
