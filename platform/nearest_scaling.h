// Pictures of the display at another size: nearest-neighbour scaling for screenshots and videos,
// so that pixels stay sharp.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pc {

// Scales a width x height picture to out_width x out_height; each output pixel takes the source
// pixel its centre falls in.
void scale_nearest(std::span<const std::uint32_t> source, int width, int height, std::span<std::uint32_t> out,
                   int out_width, int out_height);

}  // namespace pc
