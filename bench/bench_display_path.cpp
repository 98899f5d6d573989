// The cost of putting one frame in the window, at 640 x 480, 1280 x 960 and 3840 x 2160 (4:3 in 16:9,
// with bars): the processor's scaler alone, the software path (scaled into a window surface and
// handed to the window system) and the GPU path (upload, prescale and smoothing by the GPU).
// The window paths need an X display (e.g. under xvfb-run -s "-screen 0 3840x2160x24"; the GPU
// path there is llvmpipe, the processor); they are skipped without one.
#include "platform/present/picture_scaler.h"
#include "platform/present/window_geometry.h"
#include "platform/sdl/window_presenter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A native frame whose neighbouring pixels all differ, changed a little each frame.
std::vector<std::uint32_t> native_frame(int frame) {
    std::vector<std::uint32_t> pixels(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            pixels[static_cast<std::size_t>(y * 320 + x)] =
                static_cast<std::uint32_t>(((x + frame) & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF));
    return pixels;
}

void BM_Scaler(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const pc::PictureRect rect = pc::picture_rect(width, height);
    pc::PictureScaler scaler;
    scaler.configure(320, 200, pc::nearest_prescale(320, 200, rect.width, rect.height), rect.width, rect.height);
    // Every row changes from each frame to the next, as in a scene that moves everywhere.
    const std::vector<std::uint32_t> frames[2] = {native_frame(0), native_frame(1)};
    int frame = 0;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (auto _ : state) {
        scaler.scale(frames[frame ^= 1], out.data() + rect.y * width + rect.x, width, true);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// Draw and show through a presenter in a window of the size, on the X display.
void window_path(benchmark::State& state, bool gpu) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, width, height, 0);
    {
        std::unique_ptr<pc::WindowPresenter> presenter = !window ? nullptr
                                                         : gpu   ? pc::make_gpu_presenter(window, false)
                                                                 : pc::make_surface_presenter(window);
        if (!presenter) {
            state.SkipWithError("no window or renderer");
        } else {
            const std::vector<std::uint32_t> frames[2] = {native_frame(0), native_frame(1)};
            int frame = 0;
            for (auto _ : state) {
                presenter->draw(frames[frame ^= 1], 320, 200);
                presenter->show();
            }
        }
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_SoftwarePath(benchmark::State& state) { window_path(state, false); }
void BM_GpuPath(benchmark::State& state) { window_path(state, true); }

#define SIZES Args({640, 480})->Args({1280, 960})->Args({3840, 2160})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Scaler)->SIZES;
BENCHMARK(BM_SoftwarePath)->SIZES;
BENCHMARK(BM_GpuPath)->SIZES;

}  // namespace

BENCHMARK_MAIN();
