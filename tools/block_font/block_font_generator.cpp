// Renders the demo's block font: serif capitals from a bold font file, anti-aliased into the
// 17 grey levels of the font palette, each glyph placed in its 20 x 18 cell of a 320 x 100 bitmap.
//
//   block_font_generator [--preview FILE.png] FONT_FILE OUTPUT.cpp
//
// OUTPUT.cpp defines BLOCK_FONT_BITMAP (demo/data/block_font_bitmap.h). --preview also writes
// the bitmap and a few lines of text set with it, magnified, for looking at.
#include <png.h>
#include "demo/data/block_font_bitmap.h"
#include "platform/dac_colour.h"
#include "tools/freetype_face/freetype_face.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int BITMAP_WIDTH = static_cast<int>(BLOCK_FONT_BITMAP_WIDTH);
constexpr int BITMAP_HEIGHT = static_cast<int>(BLOCK_FONT_BITMAP_HEIGHT);
constexpr int CELL_WIDTH = BLOCK_FONT_CELL_WIDTH;
constexpr int CELL_HEIGHT = BLOCK_FONT_CELL_HEIGHT;
constexpr int CAP_HEIGHT = 16;  // capitals fill cell rows 2..17
// Coverage is lifted by this exponent before it is matched to a grey, so that thin edges do
// not look starved on a display with the usual gamma.
constexpr double EDGE_GAMMA = 1.25;

// How each glyph sits in its cell (the block the program copies): ink stays inside the columns
// first_column..last_column of the cell, because some cells overlap their neighbours (the space
// cell must stay blank), and below top_row. Every glyph stands on the cell's bottom row (the
// baseline lies under row 17); one that reaches below the baseline is lifted, one that is too
// tall is made a little smaller.
struct Placement {
    char character;
    int first_column = 0;  // letters keep three blank columns at the right of the cell, so
    int last_column = 16;  // that neighbours in a line never touch
    int top_row = 1;
    bool round_top = false;  // scaled one row taller, so the curve rises into row 1
    int raise = 0;           // rows drawn above the baseline
    int slab_width = 0;      // if set, the top and bottom serifs are solid slabs this wide
    int thicken = 0;         // columns every stroke is widened by to the right
    int beak_rows = 0;       // if set, the serif at the right end of the foot rises this high
};

const std::vector<Placement> PLACEMENTS = {
    {'A'},
    {'B'},
    {.character = 'C', .round_top = true},
    {'D'},
    {'E'},
    {'F'},
    {.character = 'G', .round_top = true},
    {'H'},
    // The narrow I gets slab serifs nearly as wide as its cell, so that a name spelt with it
    // does not fall apart at the I.
    {.character = 'I', .slab_width = 14},
    {'J'},
    {'K'},
    // The L ends the longest line of the closing text in the last column of the screen: a little
    // narrower, it leaves that line 8 pixels from the right edge. Its foot so ends five columns
    // short of where its neighbours' ink would; a heavier stem and a tall serif at the end of the
    // foot fill that corner, so that the letter after an L does not seem to start a new word.
    {.character = 'L', .last_column = 11, .thicken = 1, .beak_rows = 8},
    {'M'},
    {'N'},
    {.character = 'O', .round_top = true},
    {'P'},
    // The Q cell sits two rows lower than its neighbours: the bowl reaches the cell's top row
    // and the tail its bottom row, so the whole letter is a little smaller than the others.
    {.character = 'Q', .top_row = 0},
    {'R'},
    {.character = 'S', .round_top = true},
    {'T'},
    {'U'},
    {'V'},
    {'W'},
    {'X'},
    {'Y'},
    // Columns 17..19 of the Z cell lie in the blank space cell.
    {.character = 'Z', .last_column = 16},
    // Columns 0..4 of the full stop's cell lie in the space cell. The full stop is only ever
    // written as an ellipsis on a line of its own; at the baseline, a line pitch of 17 rows would
    // set it on the capitals of the line below, so it stands at the middle of its line.
    {.character = '.', .first_column = 5, .last_column = 19, .raise = 7},
    {.character = ':', .first_column = 5, .last_column = 14},
    {.character = '!', .first_column = 5, .last_column = 14},
    {'?'},
};

// Drawn to complete the set, in cells the program has no table entry for.
constexpr std::array<BlockFontCell, 2> EXTRA_CELLS = {{{'!', 262, 70}, {'?', 288, 70}}};

// The cell of a character: the program's, or one of the extra cells.
BlockFontCell cell_of(char character) {
    for (const BlockFontCell& cell : BLOCK_FONT_CELLS)
        if (cell.character == character) return cell;
    for (const BlockFontCell& cell : EXTRA_CELLS)
        if (cell.character == character) return cell;
    throw std::runtime_error(std::string("no cell for ") + character);
}

// The closing lines and a pangram, for the preview.
const std::vector<std::string_view> PREVIEW_TEXT = {
    " NOT ORIGINAL   ", " NOT DESIGNED   ", " NOT EXCEPTIONAL", " NOT POWERFUL   ", " NOT HUGE       ",
    "      ...       ", " BUT IT IS ONLY ", " OUR FIRST DEMO ", "                ", "THE QUICK BROWN ",
    "FOX JUMPS OVER  ", "THE LAZY DOG.   ", "SPHINX OF BLACK ", "QUARTZ: JUDGE MY", " VOW!  WHY?     ",
};

using Bitmap = std::array<std::uint8_t, BITMAP_WIDTH * BITMAP_HEIGHT>;

// The font palette level whose grey lies nearest to a coverage of 0..255.
std::array<std::uint8_t, 256> coverage_levels() {
    std::array<std::uint8_t, 256> levels{};
    for (int coverage = 0; coverage < 256; ++coverage) {
        double target = BLOCK_FONT_GREYS[BLOCK_FONT_BRIGHTEST_INK] * std::pow(coverage / 255.0, 1.0 / EDGE_GAMMA);
        int best = 0;
        for (int level = 1; level <= BLOCK_FONT_BRIGHTEST_INK; ++level) {
            if (BLOCK_FONT_GREYS[level] == 0) continue;  // a black level inside the ramp
            if (std::abs(BLOCK_FONT_GREYS[level] - target) < std::abs(BLOCK_FONT_GREYS[best] - target)) best = level;
        }
        levels[coverage] = static_cast<std::uint8_t>(best);
    }
    return levels;
}

struct Coverage {
    int width = 0;
    int rows = 0;
    int top = 0;  // rows from the top of the bitmap up to the baseline
    std::vector<std::uint8_t> pixels;
};

class FontFace : public FreeTypeFace {
public:
    using FreeTypeFace::FreeTypeFace;

    // Renders one character with capitals `cap_rows` pixels high, the widths scaled by
    // `condense` and the outline moved right by `shift` eighths of a pixel; hinting snaps the
    // baseline, the cap line and the horizontal strokes to rows.
    Coverage render(char character, double cap_rows, double condense, int shift = 0) {
        const double em_rows = cap_rows * face()->units_per_EM / static_cast<double>(capital_height());
        FT_F26Dot6 height = static_cast<FT_F26Dot6>(std::lround(em_rows * 64));
        FT_F26Dot6 width = static_cast<FT_F26Dot6>(std::lround(em_rows * condense * 64));
        FT_Vector delta{shift * 64 / 8, 0};
        FT_Set_Transform(face(), nullptr, &delta);
        if (FT_Set_Char_Size(face(), width, height, 72, 72) ||
            FT_Load_Char(face(), static_cast<FT_ULong>(character), FT_LOAD_DEFAULT | FT_LOAD_RENDER))
            throw std::runtime_error(std::string("cannot render ") + character);
        const FT_Bitmap& bitmap = face()->glyph->bitmap;
        Coverage result;
        result.width = static_cast<int>(bitmap.width);
        result.rows = static_cast<int>(bitmap.rows);
        result.top = face()->glyph->bitmap_top;
        result.pixels.resize(static_cast<std::size_t>(result.width * result.rows));
        for (int y = 0; y < result.rows; ++y)
            for (int x = 0; x < result.width; ++x)
                result.pixels[static_cast<std::size_t>(y * result.width + x)] = bitmap.buffer[y * bitmap.pitch + x];
        return result;
    }

private:
    // Height of a flat-topped capital in font units, measured on the outline of "H".
    long capital_height() {
        if (capital_height_ == 0) {
            if (FT_Set_Char_Size(face(), 0, face()->units_per_EM * 64, 72, 72) ||
                FT_Load_Char(face(), 'H', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
                throw std::runtime_error("font has no H");
            FT_Outline& outline = face()->glyph->outline;
            for (int i = 0; i < outline.n_points; ++i) capital_height_ = std::max(capital_height_, outline.points[i].y);
        }
        return capital_height_;
    }

    long capital_height_ = 0;
};

// Rows of a coverage bitmap that hold any ink.
std::pair<int, int> ink_rows(const Coverage& glyph) {
    int first = glyph.rows, last = -1;
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.pixels[static_cast<std::size_t>(y * glyph.width + x)] != 0) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
    return {first, last};
}

// Columns of a coverage bitmap that hold any ink.
std::pair<int, int> ink_columns(const Coverage& glyph) {
    int first = glyph.width, last = -1;
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.pixels[static_cast<std::size_t>(y * glyph.width + x)] != 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Widens every stroke by `columns` to the right: each pixel takes the most ink of itself and the
// pixels on its left.
Coverage thickened(const Coverage& glyph, int columns) {
    Coverage result = glyph;
    result.width += columns;
    result.pixels.assign(static_cast<std::size_t>(result.width * result.rows), 0);
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
            for (int k = 0; k <= columns; ++k) {
                std::uint8_t& out = result.pixels[static_cast<std::size_t>(y * result.width + x + k)];
                out = std::max(out, glyph.pixels[static_cast<std::size_t>(y * glyph.width + x)]);
            }
    return result;
}

// Solid serifs two rows deep at the top and the bottom of the ink, centred in the cell's room.
void add_slab_serifs(const Placement& placement, const BlockFontCell& cell, int top, int bottom, Bitmap& out) {
    const int room = placement.last_column - placement.first_column + 1;
    const int first = placement.first_column + (room - placement.slab_width) / 2;
    for (int cell_row : {top, top + 1, bottom - 1, bottom})
        for (int cell_column = first; cell_column < first + placement.slab_width; ++cell_column)
            out[static_cast<std::size_t>((cell.y + cell_row) * BITMAP_WIDTH + cell.x + cell_column)] =
                BLOCK_FONT_BRIGHTEST_INK;
}

// The serif at the right end of a foot raised to `beak_rows` rows: the last two columns of ink on
// the bottom row go up that far, the column before them half as far.
void raise_beak(const Placement& placement, const BlockFontCell& cell, int bottom, Bitmap& out) {
    auto at = [&](int cell_row, int cell_column) -> std::uint8_t& {
        return out[static_cast<std::size_t>((cell.y + cell_row) * BITMAP_WIDTH + cell.x + cell_column)];
    };
    int last = placement.last_column;
    while (last > placement.first_column && at(bottom, last) == 0) --last;
    for (int column = last - 2; column <= last; ++column) {
        const int rows = column == last - 2 ? placement.beak_rows / 2 : placement.beak_rows;
        for (int cell_row = bottom - rows + 1; cell_row <= bottom; ++cell_row)
            at(cell_row, column) = BLOCK_FONT_BRIGHTEST_INK;
    }
}

void place(FontFace& face, const Placement& placement, const std::array<std::uint8_t, 256>& levels, Bitmap& out) {
    const BlockFontCell cell = cell_of(placement.character);
    const int room = placement.last_column - placement.first_column + 1;
    const int height_room = CELL_HEIGHT - placement.top_row;
    double cap_rows = placement.round_top ? CAP_HEIGHT + 1 : CAP_HEIGHT;
    double condense = 1.0;
    Coverage glyph;
    std::pair<int, int> ink, rows;
    // Wide letters (M, W) are narrowed until their ink fits the columns they may use; a glyph
    // taller than its room is scaled down as a whole.
    for (;;) {
        glyph = thickened(face.render(placement.character, cap_rows, condense), placement.thicken);
        ink = ink_columns(glyph);
        rows = ink_rows(glyph);
        if (rows.second - rows.first + 1 > height_room)
            cap_rows -= 0.125;
        else if (ink.second - ink.first + 1 > room)
            condense -= 0.01;
        else
            break;
        if (condense < 0.5 || cap_rows < CAP_HEIGHT / 2)
            throw std::runtime_error(std::string("cannot fit ") + placement.character);
    }
    // Of the eighth-pixel shifts, the one that leaves the fewest grey pixels lines the vertical
    // stems up with the pixel columns.
    auto greyness = [](const Coverage& coverage) {
        long sum = 0;
        for (std::uint8_t c : coverage.pixels) sum += c * (255 - c);
        return sum;
    };
    long least_grey = greyness(glyph);
    for (int shift = 1; shift < 8; ++shift) {
        Coverage shifted = thickened(face.render(placement.character, cap_rows, condense, shift), placement.thicken);
        const auto shifted_ink = ink_columns(shifted);
        if (shifted_ink.second - shifted_ink.first + 1 > room || greyness(shifted) >= least_grey) continue;
        least_grey = greyness(shifted);
        glyph = std::move(shifted);
        ink = shifted_ink;
    }
    const int ink_width = ink.second - ink.first + 1;
    const int column = placement.first_column + (room - ink_width) / 2 - ink.first;
    int row = CELL_HEIGHT - glyph.top - placement.raise;
    row -= std::max(0, row + rows.second - (CELL_HEIGHT - 1));
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x) {
            std::uint8_t level = levels[glyph.pixels[static_cast<std::size_t>(y * glyph.width + x)]];
            if (level == 0) continue;
            const int cell_row = row + y, cell_column = column + x;
            if (cell_row < placement.top_row || cell_row >= CELL_HEIGHT || cell_column < placement.first_column ||
                cell_column > placement.last_column)
                throw std::runtime_error(std::string("glyph leaves its room: ") + placement.character);
            out[static_cast<std::size_t>((cell.y + cell_row) * BITMAP_WIDTH + cell.x + cell_column)] = level;
        }
    if (placement.slab_width > 0) add_slab_serifs(placement, cell, row + rows.first, row + rows.second, out);
    if (placement.beak_rows > 0) raise_beak(placement, cell, row + rows.second, out);
}

// The space copies its cell like any character, so ink that strayed into it would show.
void check_space_is_blank(const Bitmap& bitmap) {
    const BlockFontCell space = cell_of(' ');
    for (int r = 0; r < CELL_HEIGHT; ++r)
        for (int x = 0; x < CELL_WIDTH; ++x)
            if (bitmap[static_cast<std::size_t>((space.y + r) * BITMAP_WIDTH + space.x + x)] != 0)
                throw std::runtime_error("ink in the space cell");
}

void write_source(const Bitmap& bitmap, const char* path) {
    std::ofstream out(path);
    out << "// Generated by tools/block_font from a bold serif font; do not edit.\n"
           "#include \"demo/data/block_font_bitmap.h\"\n\n"
           "const std::array<std::uint8_t, BLOCK_FONT_BITMAP_SIZE> BLOCK_FONT_BITMAP = {\n";
    for (int y = 0; y < BITMAP_HEIGHT; ++y) {
        out << "    // row " << y << "\n   ";
        for (int x = 0; x < BITMAP_WIDTH; ++x) {
            out << ' ' << static_cast<int>(bitmap[static_cast<std::size_t>(y * BITMAP_WIDTH + x)]) << ',';
            if (x % 32 == 31 && x != BITMAP_WIDTH - 1) out << "\n   ";
        }
        out << '\n';
    }
    out << "};\n";
    if (!out) throw std::runtime_error(std::string("cannot write ") + path);
}

// The preview: the bitmap above the text, in the font's greys, each pixel 3 x 3.
void write_preview(const Bitmap& bitmap, const char* path) {
    constexpr int SCALE = 3;
    const int text_rows = static_cast<int>(PREVIEW_TEXT.size()) * (CELL_HEIGHT - 1) + 1;
    const int width = BITMAP_WIDTH, height = BITMAP_HEIGHT + 8 + text_rows;
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(width * height), 0);
    std::copy(bitmap.begin(), bitmap.end(), levels.begin());
    // Cells are looked up the way the program does; characters not placed here stay blank.
    for (std::size_t line = 0; line < PREVIEW_TEXT.size(); ++line)
        for (int c = 0; c < 16; ++c) {
            auto found = std::find_if(PLACEMENTS.begin(), PLACEMENTS.end(),
                                      [&](const Placement& p) { return p.character == PREVIEW_TEXT[line][c]; });
            if (found == PLACEMENTS.end()) continue;
            const BlockFontCell cell = cell_of(found->character);
            for (int r = 0; r < CELL_HEIGHT; ++r)
                for (int x = 0; x < CELL_WIDTH; ++x) {
                    int y = BITMAP_HEIGHT + 8 + static_cast<int>(line) * (CELL_HEIGHT - 1) + r;
                    levels[static_cast<std::size_t>(y * width + c * CELL_WIDTH + x)] =
                        bitmap[static_cast<std::size_t>((cell.y + r) * BITMAP_WIDTH + cell.x + x)];
                }
        }
    FILE* file = std::fopen(path, "wb");
    if (!file) throw std::runtime_error(std::string("cannot write ") + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        std::fclose(file);
        throw std::runtime_error("libpng failed");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width * SCALE, height * SCALE, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width * SCALE));
    for (int y = 0; y < height * SCALE; ++y) {
        for (int x = 0; x < width * SCALE; ++x) {
            row[static_cast<std::size_t>(x)] = pc::widen_dac_component(
                BLOCK_FONT_GREYS[levels[static_cast<std::size_t>((y / SCALE) * width + x / SCALE)]]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    const char* preview = nullptr;
    std::vector<const char*> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--preview" && i + 1 < argc)
            preview = argv[++i];
        else
            paths.push_back(argv[i]);
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: %s [--preview FILE.png] FONT_FILE OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    try {
        FontFace face(paths[0]);
        const auto levels = coverage_levels();
        Bitmap bitmap{};
        for (const Placement& placement : PLACEMENTS) place(face, placement, levels, bitmap);
        check_space_is_blank(bitmap);
        write_source(bitmap, paths[1]);
        if (preview) write_preview(bitmap, preview);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "block_font_generator: %s\n", error.what());
        return 1;
    }
    return 0;
}
