// The OpenGL renderer's name read in a forked child, answered through a pipe in one byte.
#include "platform/sdl/renderer_probe.h"

#include "platform/sdl/sdl_subsystem.h"

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace pc {
namespace {

constexpr auto ANSWER_TIMEOUT = std::chrono::seconds(5);
constexpr char GPU = 'g';
constexpr char PROCESSOR = 'p';

// In the child: the name of the renderer of a hidden OpenGL window's context.
char ask_opengl() {
    if (!start_sdl_subsystem(SDL_INIT_VIDEO)) return PROCESSOR;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return PROCESSOR;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return PROCESSOR;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GL_RENDERER_NAME = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME)) : nullptr;
    if (!name) return PROCESSOR;
    return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software") ? PROCESSOR
                                                                                                           : GPU;
}

}  // namespace

RendererProbe::~RendererProbe() { stop_child(); }

void RendererProbe::start() {
    stop_child();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t child = ::fork();
    if (child == 0) {
        // The program's own handlers (the terminal's restore, a recording's clean-up) are not
        // the child's business: a signal simply ends it.
        for (int signal_number = 1; signal_number < NSIG; ++signal_number) std::signal(signal_number, SIG_DFL);
        ::close(ends[0]);
        // The driver's own complaints are not the program's.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
        const char answer = ask_opengl();
        [[maybe_unused]] const ssize_t written = ::write(ends[1], &answer, 1);
        // Straight out: no exit handlers, no buffers of the parent's flushed a second time.
        ::_exit(0);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return;
    }
    child_ = child;
    answer_ = ends[0];
    started_ = std::chrono::steady_clock::now();
}

std::optional<bool> RendererProbe::gpu_draws_if_answered() {
    if (answer_ < 0) return false;
    pollfd ready{answer_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, 0);
    if (polled == 0 && std::chrono::steady_clock::now() - started_ < ANSWER_TIMEOUT) return std::nullopt;
    char answer = PROCESSOR;
    // A child that ended without a byte, or one too slow, answers "processor".
    if (polled != 1 || ::read(answer_, &answer, 1) != 1) answer = PROCESSOR;
    stop_child();
    return answer == GPU;
}

void RendererProbe::stop_child() {
    if (answer_ >= 0) ::close(answer_);
    answer_ = -1;
    if (child_ <= 0) return;
    // Done or not, it goes: a child that hangs in a driver must not hold the program up.
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
    child_ = -1;
}

}  // namespace pc
