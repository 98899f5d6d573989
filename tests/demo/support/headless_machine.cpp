// Starts a fresh headless virtual PC in mode 0x13 and clears the demo's buffers.
#include "tests/demo/support/headless_machine.h"

#include "demo/video/frame.h"
#include "platform/pc.h"
#include "tests/demo/support/scripted_player.h"

void start_headless_demo(std::vector<pc::ScheduledKey> keys) {
    pc::MachineOptions options;
    options.backend = pc::BackendKind::headless;
    options.keys = std::move(keys);
    pc::start_machine(options);
    restart_music_clock();
    pc::open_display();
    pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
    back_buffer.fill(0);
    picture_buffer.storage.fill(0);
}

pc::ScheduledKey escape_at(std::uint32_t frame) { return {frame, pc::SCAN_ESCAPE, 27}; }
