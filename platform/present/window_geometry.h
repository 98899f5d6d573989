// Where the picture goes in the window: the largest 4:3 rectangle, centred with black bars, and
// the window's size when we pick it.
#pragma once

#include <algorithm>

namespace pc {

struct PictureRect {
    int x, y, width, height;
};

// The largest 4:3 rectangle that fits an output of `width` x `height`, centred.
inline PictureRect picture_rect(int width, int height) {
    int w = width, h = height;
    if (w * 3 > h * 4)
        w = h * 4 / 3;
    else
        h = w * 3 / 4;
    return {(width - w) / 2, (height - h) / 2, w, h};
}

// The whole number of times 320 x 240 that the picture of such an output holds, at least 1: the
// size of the window's screenshots.
inline int whole_picture_scale(int width, int height) {
    const PictureRect rect = picture_rect(width, height);
    return std::max(1, std::min(rect.width / 320, rect.height / 240));
}

// Largest window scale we pick by ourselves: 1280 x 960.
inline constexpr int MAX_AUTOMATIC_SCALE = 4;
// Room left for the window's frame and title bar.
inline constexpr int WINDOW_FRAME_MARGIN = 48;

// The window scale (window of 320 s x 240 s) that fits a desktop's usable area, at most 4.
inline int automatic_window_scale(int usable_width, int usable_height) {
    int scale = MAX_AUTOMATIC_SCALE;
    while (scale > 1 && (320 * scale > usable_width || 240 * scale + WINDOW_FRAME_MARGIN > usable_height)) --scale;
    return scale;
}

}  // namespace pc
