// The vertical retrace waits the intro's scenes pace their frames by.
#pragma once

// Waits until the display is in vertical retrace (at once if it already is), then until it ends.
void wait_retrace_end();
// Waits until the display is out of vertical retrace (at once if it already is), then until the
// next retrace starts.
void wait_retrace_start();
