// Drawing in the page's canvas: the rectangle and the prescale are chosen here by the window's
// rules; the page's script does the two canvas steps (repeat pixels, then scale smoothly).
#include "platform/web/web_screen.h"

#include "platform/present/picture_scaler.h"

#include <vector>

extern "C" {
// Sizes the canvas to the element's size in device pixels and reports it.
void web_screen_size(int* width, int* height);
// Draws width x height RGBA bytes (a picture of the shape given), repeated `factor` times,
// smoothed into the given rectangle.
void web_screen_draw(const std::uint8_t* rgba, int width, int height, int shape_width, int shape_height, int factor,
                     int x, int y, int rect_width, int rect_height);
// As web_screen_draw, then alternates `on` and `off` every `period` milliseconds.
void web_screen_blink(const std::uint8_t* on, const std::uint8_t* off, int width, int height, int shape_width,
                      int shape_height, int factor, int x, int y, int rect_width, int rect_height, double period);
void web_screen_stop_blinking();
}

namespace pc {
namespace {

struct Placement {
    int x, y, width, height, factor;
};

// The largest rectangle of the picture's shape in the screen, centred, and the whole prescale
// that the smoothing starts from.
Placement place(const PagePicture& picture) {
    const PageScreenSize screen = page_screen_size();
    int width = screen.width, height = screen.height;
    if (width * picture.shape_height > height * picture.shape_width)
        width = height * picture.shape_width / picture.shape_height;
    else
        height = width * picture.shape_height / picture.shape_width;
    const int factor = width > 0 && height > 0 ? nearest_prescale(picture.width, picture.height, width, height) : 0;
    return {(screen.width - width) / 2, (screen.height - height) / 2, width, height, factor};
}

void to_rgba(std::span<const std::uint32_t> pixels, std::vector<std::uint8_t>& rgba) {
    rgba.resize(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t pixel = pixels[i];
        rgba[4 * i] = static_cast<std::uint8_t>(pixel >> 16);
        rgba[4 * i + 1] = static_cast<std::uint8_t>(pixel >> 8);
        rgba[4 * i + 2] = static_cast<std::uint8_t>(pixel);
        rgba[4 * i + 3] = 0xFF;
    }
}

}  // namespace

PageScreenSize page_screen_size() {
    PageScreenSize size{0, 0};
    web_screen_size(&size.width, &size.height);
    return size;
}

void show_on_page(const PagePicture& picture) {
    static std::vector<std::uint8_t> rgba;
    const Placement where = place(picture);
    if (where.factor == 0) return;
    to_rgba(picture.pixels, rgba);
    web_screen_draw(rgba.data(), picture.width, picture.height, picture.shape_width, picture.shape_height, where.factor,
                    where.x, where.y, where.width, where.height);
}

void show_blinking_on_page(const PagePicture& on, std::span<const std::uint32_t> off, double period_ms) {
    static std::vector<std::uint8_t> on_rgba, off_rgba;
    const Placement where = place(on);
    if (where.factor == 0) return;
    to_rgba(on.pixels, on_rgba);
    to_rgba(off, off_rgba);
    web_screen_blink(on_rgba.data(), off_rgba.data(), on.width, on.height, on.shape_width, on.shape_height,
                     where.factor, where.x, where.y, where.width, where.height, period_ms);
}

void stop_blinking_on_page() { web_screen_stop_blinking(); }

}  // namespace pc
