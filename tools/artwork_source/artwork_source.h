// Writes the C++ source that defines an embedded picture or texture followed by its palette, in
// the layout of demo/data/artwork.h.
#pragma once

#include "demo/data/artwork.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

// R, G, B of 6 bits for each of the 256 entries, as the generators compute them.
using ArtworkPalette = std::array<int, ARTWORK_PALETTE_SIZE>;

struct ArtworkSource {
    std::string description;  // the generated file's opening comment, after "// "
    std::string header;       // the header that declares the table, e.g. "demo/data/roto_texture.h"
    std::string definition;   // type and name, e.g. "RotoArtwork ROTO_ARTWORK"
    std::size_t per_line;     // pixel values on one line of the source
};

// False when the file could not be written.
inline bool write_artwork_source(const std::string& path, const ArtworkSource& source, const std::vector<int>& pixels,
                                 const ArtworkPalette& palette) {
    std::ofstream out(path);
    out << "// " << source.description << "\n#include \"" << source.header << "\"\n\nconst " << source.definition
        << " = {\n    {\n";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        out << (i % source.per_line == 0 ? "        " : " ") << pixels[i] << ',';
        if (i % source.per_line == source.per_line - 1) out << '\n';
    }
    out << "    },\n    {\n";
    for (std::size_t entry = 0; entry < 256; ++entry)
        out << "        " << palette[3 * entry] << ", " << palette[3 * entry + 1] << ", " << palette[3 * entry + 2]
            << ",\n";
    out << "    },\n};\n";
    return static_cast<bool>(out);
}
