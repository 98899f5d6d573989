// What happens when INT, TERM, HUP or QUIT ends the program: the registered clean-ups run (the
// terminal's mode put back, a recording's encoders ended and its partial file removed), then the
// signal ends the program as it would have without them. A signal that was ignored when the
// program started (HUP under nohup) stays ignored.
#pragma once

#include <csignal>

namespace pc {

// Runs in the signal handler: it may only call async-signal-safe functions.
using SignalCleanup = void (*)();

// Registers `cleanup` (once; registering it again does nothing) and installs the handlers on the
// first call.
void on_fatal_signal(SignalCleanup cleanup);

// Blocks the fatal signals while it lives, so that a clean-up never runs halfway through the
// change of the state it undoes; a signal that arrives meanwhile is handled at the end.
class FatalSignalsHeld {
public:
    FatalSignalsHeld();
    ~FatalSignalsHeld();
    FatalSignalsHeld(const FatalSignalsHeld&) = delete;
    FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

private:
    sigset_t saved_;  // the thread's signal mask before
};

}  // namespace pc
