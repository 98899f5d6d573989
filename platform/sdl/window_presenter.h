// How the window puts a frame on the screen: the native picture scaled into the largest 4:3
// rectangle of the window (a whole-number prescale, then smooth scaling), black bars around it.
// Two ways: the processor scales straight into the window's own surface, or a GPU does both steps.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>

namespace pc {

class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;

    // Draws a width x height native frame (0x00RRGGBB) for the next show(); nothing appears yet.
    // `changed_rows` (one entry a native row, nonzero: changed), where the renderer tells them,
    // are the rows that differ from the last frame drawn; empty: not told.
    virtual void draw(std::span<const std::uint32_t> native, int width, int height,
                      std::span<const std::uint8_t> changed_rows) = 0;
    void draw(std::span<const std::uint32_t> native, int width, int height) { draw(native, width, height, {}); }
    // Puts the last frame drawn on the screen (with vsync, at the display's next refresh).
    virtual void show() = 0;
};

// The processor's way: the picture is scaled into the window surface and the surface is handed
// to the window system; no texture, no second copy. Always available where a window is.
std::unique_ptr<WindowPresenter> make_surface_presenter(SDL_Window* window);

// The GPU's way: only the native frame is uploaded, and one OpenGL pass draws it prescaled and
// smoothed into the window (the window becomes an OpenGL window for it). Null when SDL's renderer
// for the window is not OpenGL 2.1 or ES 2, or its context cannot draw the pass. With `vsync`
// each show waits for the display's refresh.
std::unique_ptr<WindowPresenter> make_gpu_presenter(SDL_Window* window, bool vsync);

}  // namespace pc
