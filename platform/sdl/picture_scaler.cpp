// Prescale-and-filter tables and the two passes (columns per native row, then rows).
#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pc {
namespace {

// Enlarges a native frame as if each pixel were first repeated a whole number of times and the
// result then filtered linearly, without ever building that larger picture. `configure` turns the
// sizes into one tap per output column and row, and `scale` then applies them, so it must run
// first and again whenever a size or the factor changes. Weights run from 0 to 256, where 256
// would be wholly the second pixel.
constexpr std::uint32_t FULL_WEIGHT = 256;

// a + (b - a) * weight / 256 in each 8-bit channel, red and blue together, green alone.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = FULL_WEIGHT - weight;
    // With the weights summing to 256, blue peaks at 0xFF00 and stays below red's bits, and red
    // still fits in 32 bits. The top byte comes out zero.
    const std::uint32_t red_blue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8;
    const std::uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8;
    return (red_blue & 0xFF00FF) | (green & 0x00FF00);
}

// One output row between two wide rows; a plain loop over distinct arrays, so it vectorises.
void blend_rows(const std::uint32_t* __restrict first, const std::uint32_t* __restrict second,
                std::uint32_t* __restrict target, std::size_t width, std::uint32_t weight) {
    for (std::size_t x = 0; x < width; ++x) target[x] = blend(first[x], second[x], weight);
}

}  // namespace

int nearest_prescale(int native_width, int native_height, int rect_width, int rect_height) {
    const double scale =
        std::min(static_cast<double>(rect_width) / native_width, static_cast<double>(rect_height) / native_height);
    // The tighter axis decides: 320x200 in 1440x1080 gives min(4.5, 5.4), rounded to 5. A tiny
    // rectangle still gets 1.
    return std::max(1, static_cast<int>(std::lround(scale)));
}

// With 2 native pixels, factor 2 and 5 outputs, output 2 has centre 1.5, between prescaled pixels
// 1 and 2, so it becomes {0, 1, 128}. Output 1, at 0.7, stays inside native pixel 0 and needs no
// blend.
std::vector<PictureScaler::Tap> PictureScaler::taps(int native_size, int factor, int out_size) {
    std::vector<Tap> result(static_cast<std::size_t>(out_size));
    const int prescaled_size = native_size * factor;
    for (int i = 0; i < out_size; ++i) {
        // The centre of output pixel i in prescaled pixels, as a linear filter samples it.
        const double centre = std::clamp((i + 0.5) * prescaled_size / out_size - 0.5, 0.0, prescaled_size - 1.0);
        const int left = static_cast<int>(centre);
        const int right = std::min(left + 1, prescaled_size - 1);
        auto weight = static_cast<std::uint32_t>(std::lround((centre - left) * FULL_WEIGHT));
        int first = left / factor;
        const int second = right / factor;
        // A fraction that rounds up to 256 is wholly the second pixel, so it becomes a plain copy
        // of it.
        if (weight == FULL_WEIGHT) {
            first = second;
            weight = 0;
        }
        if (first == second) weight = 0;
        result[static_cast<std::size_t>(i)] = {first, second, weight};
    }
    return result;
}

void PictureScaler::configure(int native_width, int native_height, int factor, int out_width, int out_height) {
    native_width_ = native_width;
    native_height_ = native_height;
    out_width_ = out_width;
    columns_ = taps(native_width, factor, out_width);
    rows_ = taps(native_height, factor, out_height);
    blended_columns_.clear();
    for (std::size_t x = 0; x < columns_.size(); ++x)
        if (columns_[x].weight != 0) blended_columns_.push_back(static_cast<int>(x));
    wide_rows_.assign(static_cast<std::size_t>(native_height) * static_cast<std::size_t>(out_width), 0);
}

void PictureScaler::scale(std::span<const std::uint32_t> native, std::uint32_t* out, int out_pitch) {
    const std::size_t width = static_cast<std::size_t>(out_width_);
    for (int y = 0; y < native_height_; ++y) {
        const std::uint32_t* source = native.data() + static_cast<std::size_t>(y) * native_width_;
        std::uint32_t* wide = wide_rows_.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) wide[x] = source[columns_[x].first];
        // Only columns that straddle a native edge are redone, over the copy just made.
        for (const int x : blended_columns_) {
            const Tap& tap = columns_[static_cast<std::size_t>(x)];
            wide[x] = blend(source[tap.first], source[tap.second], tap.weight);
        }
    }
    for (std::size_t y = 0; y < rows_.size(); ++y) {
        const Tap& tap = rows_[y];
        const std::uint32_t* first = wide_rows_.data() + static_cast<std::size_t>(tap.first) * width;
        // `out_pitch` counts pixels, not bytes.
        std::uint32_t* target = out + y * static_cast<std::size_t>(out_pitch);
        // A nonzero weight implies two different rows, which `blend_rows` relies on for its
        // `__restrict` pointers.
        if (tap.weight == 0)
            std::memcpy(target, first, width * sizeof(std::uint32_t));
        else
            blend_rows(first, wide_rows_.data() + static_cast<std::size_t>(tap.second) * width, target, width,
                       tap.weight);
    }
}

}  // namespace pc
