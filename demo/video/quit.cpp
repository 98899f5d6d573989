// quit_demo unwinds to the program's entry, which performs the shutdown steps in their order.
#include "demo/video/quit.h"

void quit_demo() { throw DemoExit{DemoExit::Message::end}; }

void quit_demo_sound_file_error() { throw DemoExit{DemoExit::Message::sound_file_error}; }
