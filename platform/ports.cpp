// The I/O port space: each port goes to the device behind it, the keyboard controller's data
// port, the interrupt controller's mask register or the VGA's ports.
#include "platform/machine_internal.h"
#include "platform/pc.h"

namespace pc {

void out_port(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case PIC_MASK_PORT: set_interrupt_mask(value); break;
    default: vga_out_port(port, value); break;
    }
}

std::uint8_t in_port(std::uint16_t port) {
    switch (port) {
    case KEYBOARD_DATA_PORT: return keyboard_data_port();
    case PIC_MASK_PORT: return interrupt_mask();
    default: return vga_in_port(port);
    }
}

}  // namespace pc
