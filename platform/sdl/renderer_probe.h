// Whether a GPU draws this display's OpenGL, asked in a short-lived child process: a GL driver,
// once loaded, stays in a process for good (Mesa's llvmpipe with its threads and tens of
// megabytes), so the program itself never loads one unless it will draw with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace pc {

class RendererProbe {
public:
    RendererProbe() = default;
    RendererProbe(const RendererProbe&) = delete;
    RendererProbe& operator=(const RendererProbe&) = delete;
    // A child still asking is stopped.
    ~RendererProbe();

    // Starts the child, which opens its own display connection and a hidden OpenGL window. Call
    // it before this process starts SDL's video (the child must not share that connection).
    void start();
    // The child's answer if it has given one, never waited for: true when OpenGL is drawn by a
    // GPU; false when by the processor (llvmpipe, softpipe), when there is no OpenGL, when no probe
    // was started, or when the child ended or took a few seconds without answering (it is then
    // stopped). None while it is still asking. Once answered, the probe is done.
    std::optional<bool> gpu_draws_if_answered();
    // Whether a child is still asking.
    bool asking() const { return answer_ >= 0; }

private:
    void stop_child();

    pid_t child_ = -1;
    std::chrono::steady_clock::time_point started_{};
    int answer_ = -1;  // the read end of the child's pipe
};

}  // namespace pc
