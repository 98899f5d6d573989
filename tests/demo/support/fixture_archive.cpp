// Writes the small picture archives the tests read, every byte a known function of its place.
#include "tests/demo/support/fixture_archive.h"

#include <fstream>
#include <vector>

// Builds the archive in memory from two byte formulas, then writes it in one go. Palette bytes
// stay below 64, the range of a 6-bit DAC.
std::uint8_t fixture_palette_byte(int k, int i) { return static_cast<std::uint8_t>((7 * k + i) % 64); }

std::uint8_t fixture_image_byte(int k, int p) {
    // Colour 0 comes only from the diagonal pattern, as the other pixels get 1..251: p = 320 is
    // row 1, column 0, so it gives 69 + 1 = 70.
    if (k == 4) return (p / 320 + p % 320) % 3 == 0 ? 0 : static_cast<std::uint8_t>(p % 251 + 1);  // silhouette
    if (k == 5) return static_cast<std::uint8_t>((p * 7) % 256);                                   // the mask
    return static_cast<std::uint8_t>((p + 31 * k) % 256);
}

void write_fixture_archive(const std::string& file, std::size_t size) {
    std::vector<std::uint8_t> bytes(17, 'V');
    for (int k = 0; k < 6; ++k) {
        if (k < 5)
            for (int i = 0; i < 768; ++i) bytes.push_back(fixture_palette_byte(k, i));
        for (int p = 0; p < 64000; ++p) bytes.push_back(fixture_image_byte(k, p));
    }
    // The full size is 17 + 5 * 768 + 6 * 64000 = 387857; a larger one pads with zeros.
    bytes.resize(size);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
