// Nearest-neighbour scaling of display pictures.
#include "platform/nearest_scaling.h"

namespace pc {

void scale_nearest(std::span<const std::uint32_t> source, int width, int height, std::span<std::uint32_t> out,
                   int out_width, int out_height) {
    std::vector<int> source_column(static_cast<std::size_t>(out_width));
    // Working with doubled coordinates puts the pixel centre at 2x + 1 without fractions. Scaling
    // 320 to 640, x = 1 gives 3 * 320 / 1280 = 0 and x = 2 gives 1; the last x stays below width.
    for (int x = 0; x < out_width; ++x) source_column[x] = (2 * x + 1) * width / (2 * out_width);
    for (int y = 0; y < out_height; ++y) {
        const std::uint32_t* row =
            source.data() + static_cast<std::size_t>((2 * y + 1) * height / (2 * out_height)) * width;
        std::uint32_t* target = out.data() + static_cast<std::size_t>(y) * out_width;
        for (int x = 0; x < out_width; ++x) target[x] = row[source_column[x]];
    }
}

}  // namespace pc
