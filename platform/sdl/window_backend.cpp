// The SDL window backend (placeholder until it lands: no window can open).
#include "platform/backend.h"

#include <stdexcept>

namespace pc {

std::unique_ptr<Backend> make_window_backend(const MachineOptions&) {
    throw std::runtime_error("no window backend in this build; use --headless");
}

}  // namespace pc
