// The page's screen: a picture at its native size drawn into the canvas as the window draws it,
// the largest rectangle of the picture's shape (the display's 4:3) with black bars, prescaled by
// whole pixels and then smoothed.
#pragma once

#include <cstdint>
#include <span>

namespace pc {

// A picture for the page's screen (width x height, 0x00RRGGBB) and the shape it is shown in.
struct PagePicture {
    std::span<const std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    int shape_width = 4;
    int shape_height = 3;
};

// Draws the picture at the canvas's present size.
void show_on_page(const PagePicture& picture);

// Draws `on`, and then the page alternates it with `off` (a picture of the same size that differs
// from it in a few rows: a blinking cursor) every `period_ms` on the page's clock, `on` while
// (now / period_ms) is even, until the next picture is drawn or stop_blinking_on_page().
void show_blinking_on_page(const PagePicture& on, std::span<const std::uint32_t> off, double period_ms);

// The blinking picture stays as it is at this moment.
void stop_blinking_on_page();

struct PageScreenSize {
    int width, height;
};

// The page's screen in device pixels.
PageScreenSize page_screen_size();

}  // namespace pc
