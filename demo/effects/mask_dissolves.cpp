// Mask dissolves: one mask value per frame, 256 frames, clearing the Screen to black or
// revealing the BackBuffer on it.
#include "demo/effects/mask_dissolves.h"

#include "demo/video/quit.h"

namespace {

constexpr int STEPS = 256;

// Runs the 256 steps; `change` alters the Screen pixels of one mask value.
template <typename Change>
void dissolve(Change change) {
    set_colour(0, 0, 0, 0);  // cleared and not yet revealed pixels show black
    const ConstFrame mask = picture_buffer.image();
    for (int s = 0; s < STEPS; ++s) {
        wait_retrace();
        if (escape_pressed()) quit_demo();
        change(mask, static_cast<std::uint8_t>(s));
    }
}

}  // namespace

void dissolve_step(Frame target, ConstFrame source, ConstFrame mask, std::uint8_t step) {
    for (std::size_t p = 0; p < FRAME_SIZE; ++p)
        if (mask[p] == step) target[p] = source[p];
}

void dissolve_clear_step(Frame target, ConstFrame mask, std::uint8_t step) {
    for (std::size_t p = 0; p < FRAME_SIZE; ++p)
        if (mask[p] == step) target[p] = 0;
}

void dissolve_clear() {
    dissolve([](ConstFrame mask, std::uint8_t s) { dissolve_clear_step(screen(), mask, s); });
}

void dissolve_reveal() {
    dissolve([](ConstFrame mask, std::uint8_t s) { dissolve_step(screen(), back_buffer, mask, s); });
}
