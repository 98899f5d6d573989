// The keyboard controller's data port, the interrupt controller's mask and the BIOS key buffer.
#include "platform/keyboard.h"

#include "platform/machine_internal.h"
#include "platform/pc.h"

#include <deque>

namespace pc {
namespace {

constexpr std::size_t KEY_BUFFER_SIZE = 15;  // the BIOS ring holds 15 keystrokes

struct Keystroke {
    std::uint8_t scan_code;
    std::uint8_t character;
};

std::uint8_t data_port = 0;
std::uint8_t mask = 0;
std::deque<Keystroke> key_buffer;

}  // namespace

struct KeyboardState {
    std::uint8_t data_port;
    std::uint8_t mask;
    std::deque<Keystroke> key_buffer;
};

namespace {

// Shift, Ctrl, Alt and the three lock keys change the BIOS's shift state; the interrupt handler
// never puts them in the key buffer. The right-hand Ctrl and Alt send the same codes.
bool is_shift_state_key(std::uint8_t scan_code) {
    switch (scan_code) {
    case 0x1D:  // Ctrl
    case 0x2A:  // left Shift
    case 0x36:  // right Shift
    case 0x38:  // Alt
    case 0x3A:  // Caps Lock
    case 0x45:  // Num Lock
    case 0x46:  // Scroll Lock
        return true;
    default: return false;
    }
}

}  // namespace

void reset_keyboard() {
    data_port = 0;
    mask = 0;
    key_buffer.clear();
}

std::shared_ptr<const KeyboardState> save_keyboard() {
    return std::make_shared<const KeyboardState>(KeyboardState{data_port, mask, key_buffer});
}

void restore_keyboard(const KeyboardState& state) {
    data_port = state.data_port;
    mask = state.mask;
    key_buffer = state.key_buffer;
}

void key_event(std::uint8_t scan_code, std::uint8_t character) {
    data_port = scan_code;
    const bool press = (scan_code & SCAN_RELEASE) == 0;
    if (press && !is_shift_state_key(scan_code) && (mask & PIC_KEYBOARD_LINE) == 0 &&
        key_buffer.size() < KEY_BUFFER_SIZE)
        key_buffer.push_back({scan_code, character});
}

bool key_waiting() { return !key_buffer.empty(); }

std::uint8_t keyboard_data_port() { return data_port; }
std::uint8_t interrupt_mask() { return mask; }
void set_interrupt_mask(std::uint8_t value) { mask = value; }

}  // namespace pc
