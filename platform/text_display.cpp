// The text modes on the display (placeholder until the text display lands: blank cells).
#include "platform/text_display.h"

#include <algorithm>

namespace pc {

void render_text_display(const VgaState&, std::span<std::uint32_t> pixels) { std::fill(pixels.begin(), pixels.end(), 0u); }

void reset_text_mode(VgaState& state, int rows) {
    state.text_rows = rows;
    state.char_height = rows == 25 ? 16 : 8;
    state.cursor_row = 0;
    state.cursor_column = 0;
    for (std::size_t i = 0; i < state.text_memory.size(); i += 2) {
        state.text_memory[i] = ' ';
        state.text_memory[i + 1] = 0x07;
    }
}

}  // namespace pc
