// The page's stand-in for the terminal: an 80 x 25 text screen in the PC's text look. Text is
// written at a cursor as a terminal takes it (line ends, UTF-8, colour escapes) into code page
// 437 cells, and shown through the same text display as the virtual PC's.
#pragma once

#include "platform/vga.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pc {

class TextConsole {
public:
    static constexpr int COLUMNS = 80;
    static constexpr int ROWS = 25;

    TextConsole();

    // Writes text as a terminal shows it: CR to the line start, LF to the start of the next line
    // (scrolling at the bottom), backspace and tab, wrapping at the right edge, UTF-8 characters
    // as their code page 437 cells (others as '?'), and SGR colour escapes (0, 1, 30-37, 40-47).
    void write(std::string_view text);

    // The 720 x 400 picture of the screen; the cursor blinks with `refresh` (1/70 s steps).
    void render(std::uint32_t refresh, std::span<std::uint32_t> pixels);

    // The screen's text, rows without trailing blanks, each ended by a newline, in UTF-8.
    std::string text() const;

    // How many columns from the left hold something to see: a character, a coloured background,
    // or the cursor (1 to COLUMNS).
    int columns_used() const;

    std::uint8_t cell_character(int row, int column) const;
    std::uint8_t cell_attribute(int row, int column) const;

private:
    void put(std::uint8_t code);
    void new_line();
    void escape_sequence(std::string_view parameters, char final_byte);
    std::uint8_t* cell(int row, int column);

    VgaState screen_;
    int row_ = 0;
    int column_ = 0;
    std::uint8_t attribute_ = 0x07;
    std::string pending_;  // an incomplete UTF-8 character or escape sequence from the last write
};

}  // namespace pc
