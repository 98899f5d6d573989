// The intro's sequence: the text collapse, the switch to 320 x 200 for the dot swarm, the fade-in
// and the reprint of the advert.
#include "intro/intro.h"

#include "intro/advert.h"
#include "intro/dot_swarm.h"
#include "intro/fade_in.h"
#include "platform/bios_text.h"
#include "platform/pc.h"

const std::uint8_t* rom_font = nullptr;

namespace {

std::string_view current_step;

}  // namespace

std::string_view intro_step() { return current_step; }
void enter_intro_step(std::string_view step) { current_step = step; }

int intro_main() {
    collapse_text();
    get_rom_font();
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    dot_swarm_scroller();
    fade_in_advert();
    reprint_advert();
    return 0;
}

void collapse_text() {
    enter_intro_step("collapse_text");
    pc::out_port(pc::CRTC_INDEX_PORT, pc::CRTC_MAXIMUM_SCAN_LINE);
    // The whole register is written, so its other bits go to 0 too.
    for (int n = 16; n >= 0; --n) {
        pc::out_port(pc::CRTC_DATA_PORT, static_cast<std::uint8_t>(n));
        wait_retrace_end();
    }
}

void wait_retrace_end() {
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, true);
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, false);
}

void wait_retrace_start() {
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, false);
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, true);
}

void get_rom_font() { rom_font = pc::font_pointer_8x8().data(); }

void reprint_advert() {
    enter_intro_step("reprint_advert");
    pc::set_text_mode(pc::start_up_mode());  // the mode set brings back the default palette
    pc::set_text_colour(15);
    write_advert();
}
