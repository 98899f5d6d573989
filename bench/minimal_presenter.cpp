// The yardstick for the window's display path: a careful minimal SDL2 program that does what any
// 320 x 200 x 256-colour player must. Each frame it turns a changing 320 x 200 picture of colour
// indices through a 256-entry table into an XRGB8888 streaming texture, has SDL's software
// renderer stretch it to the window's 4:3 rectangle, and presents it on a 1/70 s wall-clock grid.
// Usage: minimal_presenter WIDTH HEIGHT FRAMES (WIDTH 0: the whole desktop, borderless)
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: minimal_presenter WIDTH HEIGHT FRAMES (WIDTH 0: full screen)\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const long frames = std::atol(argv[3]);
    // Careful: the software renderer's window surface stays a plain X image, not a GL texture.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "minimal_presenter: %s\n", SDL_GetError());
        return 1;
    }
    // Full screen as a borderless window over the whole desktop: on a bare X server (no window
    // manager) a full-screen request is acted on by nobody, and the window kept its 640 x 480
    // while SDL sized the surface for the desktop.
    SDL_DisplayMode desktop{};
    if (width == 0 && SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        std::fprintf(stderr, "minimal_presenter: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        width == 0
            ? SDL_CreateWindow("minimal presenter", 0, 0, desktop.w, desktop.h, SDL_WINDOW_BORDERLESS)
            : SDL_CreateWindow("minimal presenter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200)
                 : nullptr;
    if (!texture || SDL_RenderSetLogicalSize(renderer, 320, 240) != 0) {
        std::fprintf(stderr, "minimal_presenter: %s\n", SDL_GetError());
        return 1;
    }

    std::array<std::uint8_t, 320 * 200> indices{};
    std::array<std::uint32_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i << 16 | (255 - i) << 8 | (i * 7 & 255));

    using Clock = std::chrono::steady_clock;
    const Clock::time_point origin = Clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) frame = frames;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                indices[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(x + y + frame);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < 200; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
                for (int x = 0; x < 320; ++x) row[x] = table[indices[static_cast<std::size_t>(y * 320 + x)]];
            }
            SDL_UnlockTexture(texture);
        }
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        std::this_thread::sleep_until(origin + std::chrono::nanoseconds((frame + 1) * 1'000'000'000 / 70));
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
