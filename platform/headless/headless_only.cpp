// The choice of backend for programs that run only on the headless bench (tests, benchmarks):
// they link no window and no SDL.
#include "platform/headless/headless_backend.h"

#include <stdexcept>

namespace pc {

std::unique_ptr<Backend> make_backend(const MachineOptions& options) {
    if (options.backend != BackendKind::headless)
        throw std::logic_error("this program has only the headless bench: no window can open");
    return make_headless_backend(options);
}

}  // namespace pc
