// The collapse: the maximum scan line register counted down from 16 to 0, one step a frame.
#include "intro/collapse.h"

#include "intro/retrace.h"
#include "intro/trace_step.h"
#include "platform/pc.h"

void collapse_text() {
    enter_intro_step("collapse_text");
    pc::out_port(pc::CRTC_INDEX_PORT, pc::CRTC_MAXIMUM_SCAN_LINE);
    // The whole register is written, so its other bits go to 0 too.
    for (int n = 16; n >= 0; --n) {
        pc::out_port(pc::CRTC_DATA_PORT, static_cast<std::uint8_t>(n));
        wait_retrace_end();
    }
}
