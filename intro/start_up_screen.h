// The text screen the intro finds when it starts: a console that has just run its command, or a
// screen given as a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StartUpScreen {
    bool from_file = false;  // false: the console prompt that started the intro
    std::vector<std::uint8_t> contents;
};

// Reads the screen file before anything else is done with the run. An empty file name gives the
// console prompt; otherwise the file is a cell dump of 4000 or 8000 bytes (character and attribute
// per cell, rows beyond the screen dropped) or plain text (UTF-8 or code page 437). Only as much
// as a screen can show is read (of a larger file, the first 16100 bytes, with a word on stderr).
// Throws std::runtime_error when the file cannot be read or is a FIFO (refused without waiting for
// a writer); a device gives what it has at once.
StartUpScreen read_start_up_screen(const std::string& screen_file);

// Puts the start-up screen on the text display in 80 x `rows` (25, 43 or 50).
void show_start_up_screen(const StartUpScreen& screen, int rows);
