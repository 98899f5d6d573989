// The text display: 9-dot cells, attributes through the palettes, row height from the Maximum
// Scan Line register, DAC changes by scan line, blinking characters and the cursor.
#include "platform/text_display.h"

#include "platform/bios_text.h"
#include "platform/dac_colour.h"
#include "platform/default_palette.h"
#include "platform/pc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int WIDTH = 720;

// A text screen as a BIOS mode set leaves it, with the default DAC at the frame's start.
std::unique_ptr<pc::VgaState> text_screen(int rows = 25) {
    auto state = std::make_unique<pc::VgaState>();
    // The colours go into the copy taken at the frame's start, since the renderer begins with
    // these and applies dac_changes on top.
    std::copy(pc::DEFAULT_TEXT_PALETTE.begin(), pc::DEFAULT_TEXT_PALETTE.end(), state->dac_at_frame_start.begin());
    state->attribute_palette = pc::DEFAULT_ATTRIBUTE_PALETTE;
    pc::reset_text_mode(*state, rows);
    // A visible cursor would paint over dots that the tests compare with the font. The cursor test
    // clears this bit again.
    state->crtc[pc::CRTC_CURSOR_START] |= pc::CURSOR_OFF;  // unless a test wants it
    return state;
}

void put(pc::VgaState& state, int row, int column, std::uint8_t character, std::uint8_t attribute) {
    state.text_memory[2u * static_cast<std::size_t>(80 * row + column)] = character;
    state.text_memory[2u * static_cast<std::size_t>(80 * row + column) + 1] = attribute;
}

std::vector<std::uint32_t> render(const pc::VgaState& state) {
    // The picture has 400 scan lines for any number of rows, so lines below the last row must come
    // out too.
    std::vector<std::uint32_t> pixels(WIDTH * 400);
    pc::render_text_display(state, pixels);
    return pixels;
}

// This is the colour at the top of the frame; entries in dac_changes don't show in it. An entry is
// three six-bit components, widened here to one 0xRRGGBB value.
std::uint32_t dac_colour(const pc::VgaState& state, int entry) {
    return pc::widen_dac_colour(&state.dac_at_frame_start[3u * static_cast<std::size_t>(entry)]);
}

TEST(TextDisplay, LineGraphicsCodesRepeatTheirEighthColumnInTheNinth) {
    // The codes include both ends of the repeating range, 0xC0 and 0xDF, and their neighbours 0xBF
    // and 0xE0, where the ninth dot must stay background.
    for (const std::uint8_t character : {0xC4, 0xC5, 0xDB, 0xDF, 0xC0, 0xB3, 0xBF, 0xB0, 0xE0, 0x41}) {
        auto state = text_screen();
        put(*state, 0, 0, character, 0x0F);
        const std::vector<std::uint32_t> pixels = render(*state);
        const bool repeats = character >= 0xC0 && character <= 0xDF;
        bool any_eighth = false;
        for (int y = 0; y < 16; ++y) {
            const std::uint8_t bits = pc::ROM_FONT_8X16[16u * character + static_cast<std::size_t>(y)];
            // Bit 7 is the leftmost dot. Foreground 15 is looked up in the attribute palette
            // first, which leads to DAC entry 0x3F and not to entry 15.
            for (int dot = 0; dot < 8; ++dot)
                ASSERT_EQ(pixels[static_cast<std::size_t>(WIDTH * y + dot)],
                          (bits & (0x80 >> dot)) ? dac_colour(*state, 0x3F) : dac_colour(*state, 0));
            any_eighth |= (bits & 1) != 0;
            EXPECT_EQ(pixels[static_cast<std::size_t>(WIDTH * y + 8)],
                      repeats && (bits & 1) ? dac_colour(*state, 0x3F) : dac_colour(*state, 0))
                << "code " << int(character) << " line " << y;
        }
        // Without a set bit 0 somewhere in the glyph, the check of the ninth dot would pass
        // without ever seeing the foreground there. These two codes make sure that it was seen.
        if (character == 0xC4 || character == 0xDB) {
            EXPECT_TRUE(any_eighth) << "these codes reach the cell's right edge";
        }
    }
}

TEST(TextDisplay, AttributesShowTheSixteenTextColours) {
    // Foreground and background through the attribute palette to the DAC a text mode set loads.
    struct Case {
        std::uint8_t attribute;
        std::uint32_t foreground, background;
    };
    // The low four bits choose the foreground and bits 4 to 6 the background. In 0x46 that is 6 on
    // 4, brown on red; a DAC component of 42 widens to 0xAA and one of 21 to 0x55.
    for (const Case& c :
         {Case{0x07, 0xAAAAAA, 0x000000}, Case{0x1E, 0xFFFF55, 0x0000AA}, Case{0x46, 0xAA5500, 0xAA0000},
          Case{0x78, 0x555555, 0xAAAAAA}, Case{0x6F, 0xFFFFFF, 0xAA5500}, Case{0x2D, 0xFF55FF, 0x00AA00},
          Case{0x39, 0x5555FF, 0x00AAAA}, Case{0x5B, 0x55FFFF, 0xAA00AA}}) {
        auto state = text_screen();
        put(*state, 2, 3, 0xDB, c.attribute);  // full block: foreground on all 9 dots
        put(*state, 2, 4, ' ', c.attribute);
        const std::vector<std::uint32_t> pixels = render(*state);
        EXPECT_EQ(pixels[static_cast<std::size_t>(WIDTH * 40 + 3 * 9 + 8)], c.foreground) << int(c.attribute);
        EXPECT_EQ(pixels[static_cast<std::size_t>(WIDTH * 40 + 4 * 9 + 4)], c.background) << int(c.attribute);
    }
}

TEST(TextDisplay, MaximumScanLineSetsTheRowHeightPackedFromTheTop) {
    struct Case {
        int rows;
        std::uint8_t register_value;
    };
    // Only the low five bits give the height, less one: 0x4F means 16 lines, 0x47 means 8, and 0
    // means a single line. The values cover rows lower than the glyph, just as high, and higher.
    for (const Case& c :
         {Case{25, 0x4F}, Case{25, 16}, Case{25, 8}, Case{25, 0}, Case{50, 0x47}, Case{50, 16}, Case{43, 3}}) {
        auto state = text_screen(c.rows);
        // Neighbouring rows get different letters, so a row drawn at the wrong height or place
        // shows up.
        for (int row = 0; row < c.rows; ++row) put(*state, row, 0, static_cast<std::uint8_t>('A' + row % 26), 0x07);
        state->crtc[pc::CRTC_MAXIMUM_SCAN_LINE] = c.register_value;
        const std::vector<std::uint32_t> pixels = render(*state);
        const int height = (c.register_value & 0x1F) + 1;
        const int glyph_height = c.rows == 25 ? 16 : 8;
        for (int y = 0; y < 400; ++y) {
            const int row = y / height;
            const int line = y % height;
            std::uint8_t bits = 0;
            // Lines past the glyph's end and below the last row are background. With 50 rows and
            // register 16 a row is 17 lines high, the glyph fills the first 8 and the other 9 stay
            // blank.
            if (row < c.rows && line < glyph_height) {
                const std::size_t character = static_cast<std::size_t>('A' + row % 26);
                bits = c.rows == 25 ? pc::ROM_FONT_8X16[16 * character + static_cast<std::size_t>(line)]
                                    : pc::ROM_FONT_8X8[8 * character + static_cast<std::size_t>(line)];
            }
            for (int dot = 0; dot < 8; ++dot)
                ASSERT_EQ(pixels[static_cast<std::size_t>(WIDTH * y + dot)],
                          (bits & (0x80 >> dot)) ? dac_colour(*state, 7) : dac_colour(*state, 0))
                    << c.rows << " rows, register " << int(c.register_value) << ", scan line " << y;
        }
    }
}

TEST(TextDisplay, DacChangesApplyFromTheirScanLine) {
    auto state = text_screen();
    // Full blocks in foreground 1 down the whole column make DAC entry 1 visible on every scan
    // line.
    for (int row = 0; row < 25; ++row) put(*state, row, 0, 0xDB, 0x01);
    state->dac_changes.push_back({100, 1, {63, 0, 0}});
    state->dac_changes.push_back({101, 2, {0, 63, 0}});  // another entry: no effect on colour 1
    state->dac_changes.push_back({215, 1, {0, 0, 21}});
    const std::vector<std::uint32_t> pixels = render(*state);
    for (int y = 0; y < 400; ++y) {
        const std::uint32_t expected = y < 100 ? dac_colour(*state, 1) : y < 215 ? 0xFF0000u : 0x000055u;
        ASSERT_EQ(pixels[static_cast<std::size_t>(WIDTH * y + 2)], expected) << "scan line " << y;
    }
}

TEST(TextDisplay, CursorAndBlinkingCharactersFollowTheFrameCount) {
    struct Case {
        std::uint32_t frame;
        bool cursor_shown, blinking_shown;
    };
    // The cursor changes every 8 frames and blinking characters every 16, both starting shown.
    // Frame 16 has the cursor back (16 / 8 = 2, even) but the characters hidden (16 / 16 = 1,
    // odd).
    for (const Case& c : {Case{0, true, true}, Case{7, true, true}, Case{8, false, true}, Case{15, false, true},
                          Case{16, true, false}, Case{31, false, false}, Case{32, true, true}}) {
        auto state = text_screen();
        // This clears the off bit set by text_screen and keeps the cursor's first scan line in the
        // low five bits.
        state->crtc[0x0A] &= 0x1F;
        state->crtc[0x0F] = 81;  // row 1, column 1
        put(*state, 1, 1, ' ', 0x07);
        put(*state, 3, 0, 0xDB, 0x9E);  // blinking yellow on blue
        state->frames_shown = c.frame;
        const std::vector<std::uint32_t> pixels = render(*state);
        for (int line = 0; line < 16; ++line) {
            const bool cursor = c.cursor_shown && (line == 13 || line == 14);
            EXPECT_EQ(pixels[static_cast<std::size_t>(WIDTH * (16 + line) + 9 + 4)],
                      cursor ? dac_colour(*state, 7) : 0u)
                << "frame " << c.frame << " line " << line;
        }
        EXPECT_EQ(pixels[static_cast<std::size_t>(WIDTH * 50 + 4)], dac_colour(*state, c.blinking_shown ? 0x3E : 1))
            << "frame " << c.frame;
    }
}

}  // namespace
