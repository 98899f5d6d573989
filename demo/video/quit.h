// The demo's only way out, for the scenes, the frame services and the timeline alike; the
// program's entry (demo/control) catches it and performs the shutdown steps.
#pragma once

// Thrown by quit_demo; only the program's entry catches it, then performs the shutdown steps.
struct DemoExit {
    enum class Message { end, sound_file_error };
    Message message;
};

// Ends the demo from any depth: text mode, player shut down, end message, keyboard line enabled,
// exit code 0. Never returns.
[[noreturn]] void quit_demo();
// The same steps with the module loading error printed in place of the end message.
[[noreturn]] void quit_demo_sound_file_error();
