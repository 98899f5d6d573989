// The banded fade-in of the advert: text colour 1 is rewritten at exact scan lines every frame,
// so each text row shows its own brightness while the brightness moves down the page.
#include "intro/fade_in.h"

#include "intro/advert.h"
#include "intro/retrace.h"
#include "intro/trace_step.h"
#include "platform/bios_text.h"
#include "platform/pc.h"

std::array<std::uint8_t, 60> fade_bands{};

namespace {

constexpr int FADE_STEPS = 80;
constexpr int BAND_COUNT = 20;
constexpr int SCAN_LINES_PER_BAND = 16;  // one 80 x 25 text row
constexpr std::uint8_t FADED_COLOUR = 1;
constexpr std::uint8_t FULL_LEVEL = 63;

}  // namespace

void fade_in_advert() {
    enter_intro_step("fade_in_advert");
    pc::set_text_mode(pc::MODE_TEXT_80X25);
    fade_bands.fill(0);
    show_fade_bands();  // text colour 1 is black now
    pc::set_text_colour(FADED_COLOUR);
    write_advert();  // on screen, but not yet visible
    for (int step = 0; step < FADE_STEPS; ++step) {
        shift_fade_bands();
        show_fade_bands();
    }
}

void shift_fade_bands() {
    if (fade_bands[0] < FULL_LEVEL) ++fade_bands[0];
    // Across the triple boundaries: a level passes from R to G to B and on to the next triple.
    for (std::size_t j = fade_bands.size() - 1; j > 0; --j) fade_bands[j] = fade_bands[j - 1];
}

void show_fade_bands() {
    // The beam moves only through these waits, so nothing can delay a band change: the virtual
    // PC needs no interrupts turned off here.
    wait_retrace_start();
    for (int band = 0; band < BAND_COUNT; ++band) {
        const std::uint8_t* triple = &fade_bands[3u * static_cast<std::size_t>(band)];
        pc::out_port(pc::DAC_WRITE_INDEX_PORT, FADED_COLOUR);
        pc::out_port(pc::DAC_DATA_PORT, triple[0]);
        pc::out_port(pc::DAC_DATA_PORT, triple[1]);
        for (int line = 0; line < SCAN_LINES_PER_BAND; ++line) {
            pc::wait_input_status(pc::STATUS_DISPLAY_DISABLED, false);  // a visible line is drawn
            pc::wait_input_status(pc::STATUS_DISPLAY_DISABLED, true);   // its horizontal blanking
        }
        pc::out_port(pc::DAC_DATA_PORT, triple[2]);  // the entry changes with its third value
    }
}
