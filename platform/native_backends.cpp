// The native programs' choice of backend: the SDL window, or the headless bench when asked.
#include "platform/headless/headless_backend.h"
#include "platform/sdl/window_backend.h"

namespace pc {

std::unique_ptr<Backend> make_backend(const MachineOptions& options) {
    return options.backend == BackendKind::headless ? make_headless_backend(options) : make_window_backend(options);
}

}  // namespace pc
