// Drawing in the page's canvas: the rectangle and the prescale are chosen here by the window's
// rules; the page's script does the two canvas steps (repeat pixels, then scale smoothly).
#include "platform/web/web_screen.h"

#include "platform/present/picture_scaler.h"
#include "platform/present/window_geometry.h"

#include <vector>

extern "C" {
// Sizes the canvas to the element's size in device pixels and reports it.
void web_screen_size(int* width, int* height);
// Draws width x height RGBA bytes, repeated `factor` times, smoothed into the given rectangle.
void web_screen_draw(const std::uint8_t* rgba, int width, int height, int factor, int x, int y, int rect_width,
                     int rect_height);
}

namespace pc {

void show_on_page(std::span<const std::uint32_t> pixels, int width, int height) {
    static std::vector<std::uint8_t> rgba;
    rgba.resize(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t pixel = pixels[i];
        rgba[4 * i] = static_cast<std::uint8_t>(pixel >> 16);
        rgba[4 * i + 1] = static_cast<std::uint8_t>(pixel >> 8);
        rgba[4 * i + 2] = static_cast<std::uint8_t>(pixel);
        rgba[4 * i + 3] = 0xFF;
    }
    int canvas_width = 0, canvas_height = 0;
    web_screen_size(&canvas_width, &canvas_height);
    const PictureRect rect = picture_rect(canvas_width, canvas_height);
    if (rect.width <= 0 || rect.height <= 0) return;
    const int factor = nearest_prescale(width, height, rect.width, rect.height);
    web_screen_draw(rgba.data(), width, height, factor, rect.x, rect.y, rect.width, rect.height);
}

}  // namespace pc
