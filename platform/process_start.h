// What both programs do before anything else: descriptors 0, 1 and 2 are kept occupied (/dev/null
// on any closed one), so that no file opened later takes the place of standard input, output or
// error; and a closed or broken pipe becomes a write error instead of the program's end, so that a
// reader that stops early (`| head -c 10`) never costs a recording or a trace.
#pragma once

namespace pc {

void prepare_process();

}  // namespace pc
