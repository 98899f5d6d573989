// The two ways the window shows a frame, on a real (virtual) X display: the processor's, which
// scales straight into the window surface and leaves no GL driver in the process, and the GPU's
// (llvmpipe here, by naming the OpenGL renderer), whose pixels match the processor's up to the
// rounding of the smooth step. Run one suite per process: a GL driver once loaded stays.
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/present/picture_scaler.h"
#include "platform/present/window_geometry.h"
#include "platform/sdl/window_presenter.h"
#include "platform/vga.h"
#include "tests/support/only_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// After gtest: Xlib's macros (None, Bool) would clash with its names.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

struct Size {
    int width, height;
};

// Window sizes: 4:3 exactly, bars left and right (prescale 4), and bars above and below with a
// prescale of 3 that the filter shrinks across columns.
const Size WINDOW_SIZES[] = {{1280, 960}, {1600, 960}, {1000, 800}};

class Presenter : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    }
    void TearDown() override { pc::stop_machine(); }

    // The window open at 1280 x 960 on a mode 0x13 picture with every pixel unlike its
    // neighbours, and DAC entry 1 made red.
    static void start(bool fullscreen = false) {
        pc::MachineOptions options;
        options.scale = 4;
        options.fullscreen = fullscreen;
        pc::start_machine(options);
        pc::open_display();
        pc::set_video_mode(pc::MODE_GRAPHICS_320X200);
        auto memory = pc::graphics_memory();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                memory[static_cast<std::size_t>(320 * y + x)] = static_cast<std::uint8_t>(x ^ y);
        pc::out_port(pc::DAC_WRITE_INDEX_PORT, 1);
        for (const std::uint8_t c : {63, 0, 0}) pc::out_port(pc::DAC_DATA_PORT, c);
        pc::idle();
    }

    // Resizes the window and presents twice: the second frame is drawn at the new size.
    static void resize(Size size) {
        SDL_SetWindowSize(only_window(), size.width, size.height);
        pc::idle();
        pc::idle();
    }

    // The whole output as the processor's scaler makes it: the 4:3 picture, black bars around.
    static std::vector<std::uint32_t> expected_output(Size size) {
        std::vector<std::uint32_t> native(320 * 200);
        pc::render_display(pc::vga(), native);
        const pc::PictureRect rect = pc::picture_rect(size.width, size.height);
        pc::PictureScaler scaler;
        scaler.configure(320, 200, pc::nearest_prescale(320, 200, rect.width, rect.height), rect.width, rect.height);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(size.width * size.height), 0);
        scaler.scale(native, out.data() + rect.y * size.width + rect.x, size.width);
        return out;
    }

    // What the X server shows in a rectangle of the screen, as 0x00RRGGBB.
    static std::vector<std::uint32_t> screen_pixels(const SDL_Rect& area) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(only_window(), &info) || info.subsystem != SDL_SYSWM_X11) return {};
        Display* display = info.info.x11.display;
        XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.w),
                                  static_cast<unsigned>(area.h), AllPlanes, ZPixmap);
        if (!image) return {};
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < area.h; ++y)
            for (int x = 0; x < area.w; ++x)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    static void press_alt_enter() {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        event.key.keysym.sym = SDLK_RETURN;
        event.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
        for (int i = 0; i < 3; ++i) pc::idle();
    }

    // The largest difference of one colour channel between two pictures of 0x??RRGGBB.
    static int largest_difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        int largest = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (const int shift : {0, 8, 16}) {
                const int difference =
                    std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
                largest = std::max(largest, difference);
            }
        return largest;
    }

    // Whether any object of the process's memory map is a GL driver or what Mesa brings along.
    static std::string loaded_gl() {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            for (const char* name : {"_dri.so", "libGLX", "libGL.so", "libEGL", "libLLVM", "libgallium"})
                if (line.find(name) != std::string::npos) return line;
        return {};
    }
};

// SDL's defaults under Xvfb (no renderer named): OpenGL would be llvmpipe, so the processor draws.
TEST_F(Presenter, SoftwarePathWritesTheScaledPictureIntoTheWindowSurface) {
    ::unsetenv("SDL_RENDER_DRIVER");
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    start();
    EXPECT_EQ(SDL_GetRenderer(only_window()), nullptr) << "a renderer sits between the picture and the window";
    for (const Size size : WINDOW_SIZES) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        resize(size);
        SDL_Surface* surface = SDL_GetWindowSurface(only_window());
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->w, size.width);
        ASSERT_EQ(surface->format->BytesPerPixel, 4);
        std::vector<std::uint32_t> shown(static_cast<std::size_t>(size.width * size.height));
        SDL_ConvertPixels(size.width, size.height, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_XRGB8888, shown.data(), size.width * 4);
        for (std::uint32_t& pixel : shown) pixel &= 0xFFFFFF;
        EXPECT_EQ(largest_difference(shown, expected_output(size)), 0);
    }
    // A few rows change and the window goes back to its first size, on a new surface: the rows
    // left alone and the rows drawn again both show what the display does.
    SDL_SetWindowSize(only_window(), WINDOW_SIZES[0].width, WINDOW_SIZES[0].height);
    for (const int row : {0, 99, 199}) pc::graphics_memory()[static_cast<std::size_t>(320 * row + 5)] = 1;
    pc::idle();
    pc::idle();
    SDL_Surface* surface = SDL_GetWindowSurface(only_window());
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(surface->w * surface->h));
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_XRGB8888, shown.data(), surface->w * 4);
    for (std::uint32_t& pixel : shown) pixel &= 0xFFFFFF;
    EXPECT_EQ(largest_difference(shown, expected_output(WINDOW_SIZES[0])), 0);
    EXPECT_EQ(loaded_gl(), "") << "the software path loaded a GL driver";
}

// Alt+Enter on an X server without a window manager (as here): the screen shows the picture
// filling the display, and the window back where it was after the second press.
TEST_F(Presenter, SoftwarePathFillsTheScreenOnAltEnterWithoutAWindowManager) {
    ::unsetenv("SDL_RENDER_DRIVER");
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    start();
    SDL_Rect windowed{};
    SDL_GetWindowPosition(only_window(), &windowed.x, &windowed.y);
    SDL_GetWindowSize(only_window(), &windowed.w, &windowed.h);
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    press_alt_enter();
    EXPECT_EQ(largest_difference(screen_pixels(screen), expected_output({screen.w, screen.h})), 0);
    press_alt_enter();
    SDL_Rect back{};
    SDL_GetWindowPosition(only_window(), &back.x, &back.y);
    SDL_GetWindowSize(only_window(), &back.w, &back.h);
    EXPECT_EQ(std::make_tuple(back.x, back.y, back.w, back.h),
              std::make_tuple(windowed.x, windowed.y, windowed.w, windowed.h));
    EXPECT_EQ(largest_difference(screen_pixels(windowed), expected_output({windowed.w, windowed.h})), 0);
}

TEST_F(Presenter, SoftwarePathStartedFullScreenFillsTheScreenWithoutAWindowManager) {
    ::unsetenv("SDL_RENDER_DRIVER");
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    start(true);
    pc::idle();
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    EXPECT_EQ(largest_difference(screen_pixels(screen), expected_output({screen.w, screen.h})), 0);
    press_alt_enter();  // back to the window of the chosen scale
    int width = 0, height = 0;
    SDL_GetWindowSize(only_window(), &width, &height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(1280, 960));
}

// What the GPU's pass drew into the back buffer, read before it shows, as 0x00RRGGBB from the top.
std::vector<std::uint32_t> drawn_pixels(Size size) {
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    constexpr unsigned GL_RGBA_FORMAT = 0x1908, GL_UNSIGNED_BYTE_TYPE = 0x1401;
    const auto read_pixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    if (!read_pixels) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.width * size.height * 4));
    read_pixels(0, 0, size.width, size.height, GL_RGBA_FORMAT, GL_UNSIGNED_BYTE_TYPE, bytes.data());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width * size.height));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const std::uint8_t* rgba = &bytes[static_cast<std::size_t>(((size.height - 1 - y) * size.width + x) * 4)];
            pixels[static_cast<std::size_t>(y * size.width + x)] =
                static_cast<std::uint32_t>(rgba[0] << 16 | rgba[1] << 8 | rgba[2]);
        }
    return pixels;
}

// The GPU's way on llvmpipe with either OpenGL, in a window of its own: one made for it, and one
// that showed the processor's way first (the change the window backend makes when the renderer
// probe answers late), which stays the same window at the same place. Read back before each
// frame shows.
TEST_F(Presenter, GpuPathShowsTheSoftwarePathsPicture) {
    ::setenv("SDL_RENDER_DRIVER", "opengl", 1);
    start();  // for the display's picture
    std::vector<std::uint32_t> native(320 * 200);
    pc::render_display(pc::vga(), native);
    const std::tuple<const char*, bool> CASES[] = {
        {"opengl", false}, {"opengl", true}, {"opengles2", false}, {"opengles2", true}};
    for (const auto& [renderer, surface_first] : CASES) {
        SCOPED_TRACE(testing::Message() << renderer
                                        << (surface_first ? ", after the processor's way" : ", a window of its own"));
        ::setenv("SDL_RENDER_DRIVER", renderer, 1);
        SDL_Window* own = SDL_CreateWindow("gpu", 10, 20, 640, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(own, nullptr) << SDL_GetError();
        const Uint32 id = SDL_GetWindowID(own);
        if (surface_first) {
            const std::unique_ptr<pc::WindowPresenter> surface = pc::make_surface_presenter(own);
            surface->draw(native, 320, 200);
            surface->show();
        }
        {
            const std::unique_ptr<pc::WindowPresenter> gpu = pc::make_gpu_presenter(own, false);
            ASSERT_NE(gpu, nullptr) << SDL_GetError();
            EXPECT_NE(SDL_GetWindowFlags(own) & SDL_WINDOW_OPENGL, 0u);
            EXPECT_EQ(SDL_GetRenderer(own), nullptr) << "SDL's renderer stayed with the window";
            EXPECT_EQ(SDL_GetWindowID(own), id);
            using GetString = const char* (*)(unsigned);
            constexpr unsigned GL_VERSION_NAME = 0x1F02;
            const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            ASSERT_NE(get_string, nullptr);
            const std::string version = get_string(GL_VERSION_NAME);
            EXPECT_EQ(version.starts_with("OpenGL ES"), std::string(renderer) == "opengles2") << version;
            int x = 0, y = 0;
            SDL_GetWindowPosition(own, &x, &y);
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(10, 20));
            // Each size, and the first once more.
            for (const Size size : {WINDOW_SIZES[0], WINDOW_SIZES[1], WINDOW_SIZES[2], WINDOW_SIZES[0]}) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
                // The GL drawable takes the new size by the next frame, as in the window backend;
                // the third frame is drawn as all later ones are.
                SDL_SetWindowSize(own, size.width, size.height);
                for (int frame = 0; frame < 2; ++frame) {
                    gpu->draw(native, 320, 200);
                    gpu->show();
                }
                gpu->draw(native, 320, 200);
                const std::vector<std::uint32_t> shown = drawn_pixels(size);
                ASSERT_EQ(shown.size(), static_cast<std::size_t>(size.width * size.height));
                // The smooth step's rounding: the processor's two passes each truncate, the GPU
                // filters both ways at once and rounds its own way.
                EXPECT_LE(largest_difference(shown, expected_output(size)), 2);
                gpu->show();
            }
        }
        SDL_DestroyWindow(own);
    }
}

}  // namespace
