// The page's screen: a picture at its native size drawn into the canvas as the window draws it,
// the largest 4:3 rectangle with black bars, prescaled by whole pixels and then smoothed.
#pragma once

#include <cstdint>
#include <span>

namespace pc {

// Draws `pixels` (width x height, 0x00RRGGBB) at the canvas's present size.
void show_on_page(std::span<const std::uint32_t> pixels, int width, int height);

}  // namespace pc
