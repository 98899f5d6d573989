// The intro's sequence: the text collapse, the switch to 320 x 200 for the dot swarm, the fade-in
// and the reprint of the advert.
#include "intro/intro.h"

#include "intro/collapse.h"
#include "intro/dot_swarm.h"
#include "intro/fade_in.h"
#include "intro/reprint.h"
#include "intro/rom_font.h"
#include "platform/pc.h"

int intro_main() {
    collapse_text();
    get_rom_font();
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    dot_swarm_scroller();
    fade_in_advert();
    reprint_advert();
    return 0;
}
