// The reprint: the advert left on the start-up text screen.
#include "intro/reprint.h"

#include "intro/advert.h"
#include "intro/trace_step.h"
#include "platform/bios_text.h"

void reprint_advert() {
    enter_intro_step("reprint_advert");
    pc::set_text_mode(pc::start_up_mode());  // the mode set brings back the default palette
    pc::set_text_colour(15);
    write_advert();
}
