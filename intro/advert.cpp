// The advert page of the board: its staff, logo, nodes, affiliations and the call to dial in.
#include "intro/advert.h"

#include "platform/bios_text.h"

// Code page 437: 0xDB full block, 0xDF upper half, 0xDC lower half, 0xFE small square, 0xEE epsilon.
const std::array<std::string_view, ADVERT_LINE_COUNT> ADVERT_LINES = {
    "",
    "   Cr\xEEw: Kestrel/Sysop Marrow/Co-Sysop Haldane/Driftcore Sablefin/Vantablue",
    "                                 & Nyx/Halcyon",
    "",
    "          "
    "\xDB\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
    "\xDF\xDB",
    "          \xDB  \xDB\xDF\xDF\xDF \xDB\xDF\xDF\xDB \xDB\xDF\xDF\xDC \xDB\xDF\xDF\xDB \xDB    \xDF\xDB\xDB\xDF    "
    "\xDB\xDF\xDF\xDB \xDB\xDF\xDF\xDF \xDB\xDF\xDF\xDF \xDB\xDF\xDF\xDF  \xDB",
    "          \xDB  \xDB    \xDB  \xDB \xDB\xDF\xDF\xDC \xDB\xDC\xDC\xDB \xDB     \xDB\xDB     \xDB\xDC\xDC\xDF "
    "\xDB\xDF\xDF  \xDB\xDF\xDF  \xDB\xDF\xDF   \xDB",
    "          \xDB  \xDB\xDC\xDC\xDC \xDB\xDC\xDC\xDB \xDB\xDC\xDC\xDF \xDB  \xDB \xDB\xDC\xDC\xDC  \xDB\xDB     \xDB "
    " \xDB \xDB\xDC\xDC\xDC \xDB\xDC\xDC\xDC \xDB     \xDB",
    "          "
    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
    "\xDF\xDF",
    "                  \xFE 2 Nodes - 28.8k Zephyrs - 01-99-00-42-17 \xFE",
    "",
    " \xFE Halcyon World HQ - Driftcore Europe HQ - Vantablue HQ - Glintwork Affil. \xFE",
    " \xFE Emberline Distro - Tidewright Distro - Oscillum Member - Quarrels Affil. \xFE",
    "                      \xFE Nocturnal Static World Distro HQ \xFE",
    "",
    "  Demos/Musique/Code/Emulateurs/graphisme/.....And All That Ya What you want!",
    "",
    "                                3.2 Go - 24h24",
    "",
    "                             Open Since 24/12/96!",
    "",
    "                            -----> CaLL NOW <-----",
    " BBS Intro coded by Quill (1997)",
};

// Neither the mode, the cursor nor the colour is set here, so both callers set the text mode and
// then the colour just before the call. The fade-in also blackens colour 1 beforehand, which keeps
// the page hidden while it is written; the reprint uses colour 15 and shows it at once.
void write_advert() {
    // Empty strings must stay in the table, since each holds a screen row and the fade ties its
    // bands to rows. Triple 0 takes effect after the first row's 16 scan lines, so it colours
    // ADVERT_LINES[1]; triple 19 starts at ADVERT_LINES[20] and lasts to the bottom of the page
    // and over the next frame's first row, which is blank.
    for (const std::string_view line : ADVERT_LINES) pc::write_text_line(line);
}
