// The vertical retrace waits, on input status register 1.
#include "intro/retrace.h"

#include "platform/pc.h"

void wait_retrace_end() {
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, true);
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, false);
}

void wait_retrace_start() {
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, false);
    pc::wait_input_status(pc::STATUS_VERTICAL_RETRACE, true);
}
