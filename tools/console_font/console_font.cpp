// Builds the VGA ROM fonts (8 x 16 and 8 x 8, code page 437) from Linux console fonts (PSF 1 or 2,
// gzipped) by looking up each code page character in the fonts' Unicode tables.
//
//   console_font --16 FONT... --8 FONT... OUTPUT.cpp
//
// Fonts are searched in the order given. A character that no 8-line font has is made from its
// 16-line glyph by merging each pair of lines.
#include <zlib.h>
#include "platform/rom_fonts.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Unicode of each code page 437 character, including the symbols the ROM shows for 0x01..0x1F
// and 0x7F. Codes 0x00 and 0xFF are blank cells.
constexpr std::size_t GLYPHS = pc::ROM_FONT_GLYPHS;
// Signed copies of the row counts, so they mix with the int loop counters and with
// ConsoleFont::height without sign conversions.
constexpr int TALL = static_cast<int>(pc::ROM_FONT_8X16_ROWS);
constexpr int SHORT = static_cast<int>(pc::ROM_FONT_8X8_ROWS);

// The position in the table is the character code, so the entry at 0x80 is 0x00C7. Both the glyph
// lookup and the Unicode table written to the output go by this order.
constexpr std::array<char32_t, GLYPHS> CODE_PAGE_437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// One font reduced to what lookup needs. Glyph n occupies the bytes from n * height up to (n + 1)
// * height, which both readers guarantee by storing one byte per line.
struct ConsoleFont {
    int height = 0;
    std::vector<std::uint8_t> glyphs;  // height bytes a glyph, bit 7 the leftmost pixel
    // Maps a character to its glyph index, not to a byte offset. Several characters may share one
    // glyph.
    std::map<char32_t, std::size_t> glyph_of;
};

// Returns the whole decompressed file. zlib passes through a file without a gzip header unchanged,
// so plain fonts load as well.
std::vector<std::uint8_t> read_gzip(const std::string& file) {
    gzFile in = gzopen(file.c_str(), "rb");
    if (!in) throw std::runtime_error("cannot open " + file);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    int got;
    while ((got = gzread(in, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // The handle is closed before the result is checked, so a read error doesn't leak it. By now
    // `got` is 0 at the end of the data or negative on an error.
    gzclose(in);
    if (got < 0) throw std::runtime_error("cannot read " + file);
    return bytes;
}

// Reads `size` bytes, at most 4, with the lowest byte first. The loop runs from the last byte
// down, so 0x36 0x04 gives 0x04 and then 0x0436. Reading past the end throws, which the PSF 1
// table loop relies on to stop.
std::uint32_t little_endian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    if (at + static_cast<std::size_t>(size) > bytes.size()) throw std::runtime_error("truncated font");
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// PSF 1: 4-byte header, 256 or 512 glyphs of 8 columns, then per glyph UCS-2 values ended by
// 0xFFFF (0xFFFE opens a sequence, which is skipped).
ConsoleFont read_psf1(const std::vector<std::uint8_t>& bytes) {
    ConsoleFont font;
    // Bit 0 selects 512 glyphs instead of 256, and bit 1 says that a Unicode table follows the
    // glyphs.
    const std::uint8_t mode = bytes[2];
    font.height = bytes[3];
    const std::size_t count = (mode & 1) ? 512 : 256;
    // Offset of the Unicode table: 256 glyphs of 16 lines put it at 4 + 4096 = 4100.
    const std::size_t table = 4 + count * static_cast<std::size_t>(font.height);
    // Has to come before the copy below, whose end iterator is valid only if the table starts
    // inside the file.
    if (table > bytes.size() || (mode & 2) == 0) throw std::runtime_error("font without a Unicode table");
    font.glyphs.assign(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(table));
    std::size_t at = table;
    for (std::size_t glyph = 0; glyph < count; ++glyph) {
        // Once set, this stays set until the glyph's 0xFFFF, so single characters count only when
        // they precede the first sequence. For a character listed under several glyphs, emplace
        // keeps the first.
        bool in_sequence = false;
        for (;;) {
            const std::uint32_t value = little_endian(bytes, at, 2);
            at += 2;
            if (value == 0xFFFF) break;
            if (value == 0xFFFE)
                in_sequence = true;
            else if (!in_sequence)
                font.glyph_of.emplace(value, glyph);
        }
    }
    return font;
}

// PSF 2: 32-byte header; the Unicode table is UTF-8, 0xFF ends a glyph's entry, 0xFE opens a
// sequence. Only fonts 8 columns wide fit the VGA cell.
ConsoleFont read_psf2(const std::vector<std::uint8_t>& bytes) {
    ConsoleFont font;
    // The glyphs start at the size the header gives, not at a fixed 32, so a longer header is
    // skipped correctly.
    const std::uint32_t header_size = little_endian(bytes, 8, 4);
    const std::uint32_t flags = little_endian(bytes, 12, 4);
    const std::uint32_t count = little_endian(bytes, 16, 4);
    const std::uint32_t glyph_size = little_endian(bytes, 20, 4);
    font.height = static_cast<int>(little_endian(bytes, 24, 4));
    const std::uint32_t width = little_endian(bytes, 28, 4);
    // At 8 columns a line takes one byte, so the glyph size must equal the height. Bit 0 of the
    // flags marks the presence of a Unicode table.
    if (width != 8 || glyph_size != static_cast<std::uint32_t>(font.height) || (flags & 1) == 0)
        throw std::runtime_error("font is not 8 dots wide with a Unicode table");
    // The count is widened before multiplying, so with a 64-bit size_t the product of two 32-bit
    // header fields can't wrap and slip past the check below.
    const std::size_t table = header_size + static_cast<std::size_t>(count) * glyph_size;
    if (table > bytes.size()) throw std::runtime_error("truncated font");
    font.glyphs.assign(bytes.begin() + header_size, bytes.begin() + static_cast<std::ptrdiff_t>(table));
    std::size_t at = table;
    // Unlike in PSF 1, a table that ends early is accepted, and the remaining glyphs simply get no
    // characters.
    for (std::size_t glyph = 0; glyph < count && at < bytes.size(); ++glyph) {
        bool in_sequence = false;
        while (at < bytes.size() && bytes[at] != 0xFF) {
            if (bytes[at] == 0xFE) {
                in_sequence = true;
                ++at;
                continue;
            }
            // The lead byte tells how many continuation bytes follow, and the mask keeps its
            // payload bits. For 0xE2 0x98 0xBA, `extra` is 2 and the mask 0x0F, so the value goes
            // from 0x2 to 0x98 to 0x263A.
            const std::uint8_t lead = bytes[at];
            const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
            char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
            for (int i = 1; i <= extra && at + static_cast<std::size_t>(i) < bytes.size(); ++i)
                value = value << 6 | (bytes[at + static_cast<std::size_t>(i)] & 0x3F);
            // This can step past the end when the last character is cut short; the conditions of
            // both loops test `at` before it is used again.
            at += static_cast<std::size_t>(extra) + 1;
            if (!in_sequence) font.glyph_of.emplace(value, glyph);
        }
        // Steps over the 0xFF that ended this glyph's entry.
        ++at;
    }
    return font;
}

// Picks the reader by magic number. The size tests guard the magic bytes and also the fixed header
// fields, which read_psf1 indexes without checking.
ConsoleFont read_font(const std::string& file) {
    const std::vector<std::uint8_t> bytes = read_gzip(file);
    if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) return read_psf1(bytes);
    if (bytes.size() >= 32 && little_endian(bytes, 0, 4) == 0x864AB572) return read_psf2(bytes);
    throw std::runtime_error(file + " is not a PSF font");
}

// Characters that may be absent from the fonts: their cells then stay zero instead of stopping the
// build.
bool is_blank(char32_t code) { return code == 0x0000 || code == 0x00A0; }

// The glyph of `code` from the first font that has it.
std::optional<std::vector<std::uint8_t>> find_glyph(const std::vector<ConsoleFont>& fonts, char32_t code) {
    for (const ConsoleFont& font : fonts) {
        const auto found = font.glyph_of.find(code);
        if (found == font.glyph_of.end()) continue;
        // In a 16-line font, glyph 65 starts at byte 1040.
        const auto first = font.glyphs.begin() + static_cast<std::ptrdiff_t>(found->second * font.height);
        return std::vector<std::uint8_t>(first, first + font.height);
    }
    return std::nullopt;
}

// Returns GLYPHS cells of `height` bytes in code order. Each font must have exactly this height,
// because whole glyphs are copied into the cells; main checks that first. `taller` may be null,
// and then a missing character is an error.
std::vector<std::uint8_t> build_font(const std::vector<ConsoleFont>& fonts, int height,
                                     const std::vector<std::uint8_t>* taller) {
    std::vector<std::uint8_t> table(GLYPHS * static_cast<std::size_t>(height), 0);
    for (int c = 0; c < static_cast<int>(GLYPHS); ++c) {
        const char32_t code = CODE_PAGE_437[static_cast<std::size_t>(c)];
        std::optional<std::vector<std::uint8_t>> glyph = find_glyph(fonts, code);
        if (!glyph && taller) {
            glyph.emplace(static_cast<std::size_t>(height));
            for (int line = 0; line < height; ++line)
                (*glyph)[static_cast<std::size_t>(line)] =
                    (*taller)[static_cast<std::size_t>(2 * TALL * c + 2 * line)] |
                    (*taller)[static_cast<std::size_t>(2 * TALL * c + 2 * line + 1)];
        }
        if (!glyph && !is_blank(code)) throw std::runtime_error("no glyph for code " + std::to_string(c));
        if (glyph) std::copy(glyph->begin(), glyph->end(), table.begin() + c * height);
    }
    return table;
}

// Writes one source row per character, with its code in hex as a trailing comment.
void write_table(std::FILE* out, const char* name, const std::vector<std::uint8_t>& table, int height) {
    std::fprintf(out, "const std::array<std::uint8_t, %zu> %s = {\n", table.size(), name);
    for (std::size_t c = 0; c < GLYPHS; ++c) {
        std::fprintf(out, "   ");
        for (int line = 0; line < height; ++line)
            std::fprintf(out, " 0x%02X,", table[c * static_cast<std::size_t>(height) + static_cast<std::size_t>(line)]);
        std::fprintf(out, "  // %02zX\n", c);
    }
    std::fprintf(out, "};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<ConsoleFont> fonts16, fonts8;
        std::vector<ConsoleFont>* list = nullptr;
        // Stops before the last argument, which is the output path. An option applies to the fonts
        // after it until the next option, and the groups may come in either order.
        for (int i = 1; i + 1 < argc; ++i) {
            const std::string argument = argv[i];
            if (argument == "--16")
                list = &fonts16;
            else if (argument == "--8")
                list = &fonts8;
            else if (!list)
                throw std::runtime_error("usage: console_font --16 FONT... --8 FONT... OUTPUT.cpp");
            else
                list->push_back(read_font(argument));
        }
        // Comparing the group's address tells which height is expected. A taller glyph would run
        // over into the next cell in build_font.
        for (const auto* group : {&fonts16, &fonts8})
            for (const ConsoleFont& font : *group)
                if (font.height != (group == &fonts16 ? TALL : SHORT))
                    throw std::runtime_error("font of the wrong height");
        if (argc < 2 || fonts16.empty() || fonts8.empty())
            throw std::runtime_error("usage: console_font --16 FONT... --8 FONT... OUTPUT.cpp");

        // Built first because the 8-line font falls back on it. With no fallback of its own, it
        // must find each character that isn't blank.
        const std::vector<std::uint8_t> font16 = build_font(fonts16, TALL, nullptr);
        // Cells of twice the height, for merging lines pairwise.
        std::vector<std::uint8_t> cells16(GLYPHS * 2 * TALL, 0);
        // Each glyph goes into the upper half of its double-height cell. The lower half stays zero
        // and isn't read, since 8 merged lines use only the first 16 bytes.
        for (int c = 0; c < static_cast<int>(GLYPHS); ++c)
            std::copy(font16.begin() + TALL * c, font16.begin() + TALL * c + TALL, cells16.begin() + 2 * TALL * c);
        const std::vector<std::uint8_t> font8 = build_font(fonts8, SHORT, &cells16);

        // Opened only after both fonts are built, so a bad or incomplete font leaves an existing
        // output file untouched.
        std::FILE* out = std::fopen(argv[argc - 1], "w");
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[argc - 1]);
        std::fprintf(out, "// Generated by tools/console_font: the ROM fonts of code page 437 and its Unicode.\n");
        std::fprintf(out, "#include \"platform/rom_fonts.h\"\n\nnamespace pc {\n\n");
        write_table(out, "ROM_FONT_8X16", font16, TALL);
        write_table(out, "ROM_FONT_8X8", font8, SHORT);
        std::fprintf(out, "const std::array<char32_t, %zu> CODE_PAGE_437_UNICODE = {\n", GLYPHS);
        // Eight entries a row; the inner loop has no bound of its own and relies on GLYPHS being a
        // multiple of 8.
        for (std::size_t c = 0; c < GLYPHS; c += 8) {
            std::fprintf(out, "   ");
            for (std::size_t i = c; i < c + 8; ++i)
                std::fprintf(out, " 0x%04X,", static_cast<unsigned>(CODE_PAGE_437[i]));
            std::fprintf(out, "\n");
        }
        std::fprintf(out, "};\n\n}  // namespace pc\n");
        // Closing writes out what is still buffered and can fail, for instance on a full disk, so
        // its result decides the exit status.
        return std::fclose(out) == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "console_font: %s\n", error.what());
        return 1;
    }
}
