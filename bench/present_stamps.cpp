// Preloaded into the demo by bench/sound_sync.py: stamps the moment each present call returns
// (the window surface's update, a renderer's present, or an OpenGL window's buffer swap) on the
// monotonic clock, one line of nanoseconds each, into the file PRESENT_STAMPS names. The program's own trace cannot say
// when the picture was handed over; this says it from outside.
#include <SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::FILE* stamps() {
    static std::FILE* file = [] {
        const char* name = std::getenv("PRESENT_STAMPS");
        return name ? std::fopen(name, "w") : nullptr;
    }();
    return file;
}

void stamp() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (std::FILE* file = stamps()) {
        std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
        std::fflush(file);
    }
}

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto real = next_definition<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    const int result = real(window);
    stamp();
    return result;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto real = next_definition<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(renderer);
    stamp();
}

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto real = next_definition<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    real(window);
    stamp();
}
