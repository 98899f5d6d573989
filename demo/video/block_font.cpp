// Text blitting with the block font: opaque copies of 20 x 18 cells.
#include "demo/video/block_font.h"

#include <algorithm>
#include <cstring>

const BlockFont BLOCK_FONT{BLOCK_FONT_BITMAP, GLYPH_TABLE};

void set_font_palette() { set_palette(0, 17, FONT_PALETTE.data()); }

void draw_text_line(Frame destination, std::uint16_t offset, std::span<const char, LINE_CHARS> line) {
    std::size_t cell_start = offset;
    for (char character : line) {
        const auto code = static_cast<std::uint8_t>(character);
        // Codes past the table have no glyph, like the unused codes inside it.
        const std::size_t glyph = code < GLYPH_COUNT ? BLOCK_FONT.glyphs[code] : 0;
        for (std::size_t row = 0; row < GLYPH_HEIGHT; ++row) {
            const std::size_t to = cell_start + row * FRAME_WIDTH;
            if (to >= FRAME_SIZE) break;  // the rest of the cell lies below the frame
            const std::size_t bytes = std::min<std::size_t>(GLYPH_WIDTH, FRAME_SIZE - to);
            std::memcpy(destination.data() + to, BLOCK_FONT.bitmap.data() + glyph + row * BLOCK_FONT_BITMAP_WIDTH,
                        bytes);
        }
        cell_start += GLYPH_WIDTH;
    }
}

void draw_text_block(Frame destination, std::uint16_t offset, std::span<const char> text, int lines) {
    const int available = static_cast<int>(text.size() / LINE_CHARS);
    for (int k = 0; k < std::min(lines, available); ++k) {
        const std::size_t line_offset = offset + static_cast<std::size_t>(k) * TEXT_BLOCK_PITCH * FRAME_WIDTH;
        if (line_offset >= FRAME_SIZE) break;
        draw_text_line(destination, static_cast<std::uint16_t>(line_offset),
                       text_line(text, static_cast<std::size_t>(k)));
    }
}
