// Prescale-and-filter tables and the two passes (columns per native row, then rows), each
// skipping the rows that the last frame left as they must be; where the columns only repeat
// pixels, the rows are blended first, at the native width.
#include "platform/present/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {
namespace {

constexpr std::uint32_t FULL_WEIGHT = 256;

// The loops below also come in an AVX2 version, taken where the processor has it (chosen once,
// when the program loads): twice the pixels an instruction, the same bytes.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define ALSO_FOR_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define ALSO_FOR_AVX2
#endif

// a + (b - a) * weight / 256 in each 8-bit channel, red and blue together, green alone.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = FULL_WEIGHT - weight;
    const std::uint32_t red_blue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8;
    const std::uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8;
    return (red_blue & 0xFF00FF) | (green & 0x00FF00);
}

// One output row between two wide rows, channel by channel as blend() does it: a plain loop over
// the bytes of distinct arrays, which vectorises in 16-bit lanes.
ALSO_FOR_AVX2 void blend_rows(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* target,
                              std::size_t width, std::uint32_t weight) {
    const auto* __restrict a = reinterpret_cast<const std::uint8_t*>(first);
    const auto* __restrict b = reinterpret_cast<const std::uint8_t*>(second);
    auto* __restrict out = reinterpret_cast<std::uint8_t*>(target);
    const auto keep = static_cast<std::uint16_t>(FULL_WEIGHT - weight);
    const auto take = static_cast<std::uint16_t>(weight);
    for (std::size_t i = 0; i < width * 4; ++i) out[i] = static_cast<std::uint8_t>((a[i] * keep + b[i] * take) >> 8);
}

#if defined(__SSE2__)
// Output vector `Part` of four source pixels repeated `Repeat` times: which of the four each of
// its lanes takes.
template <int Repeat, int Part>
constexpr int lanes_of_part() {
    int lanes = 0;
    for (int lane = 0; lane < 4; ++lane) lanes |= ((4 * Part + lane) / Repeat) << (2 * lane);
    return lanes;
}

// Four source pixels as `Repeat` whole vectors, each a shuffle of the four.
template <int Repeat, int... Part>
inline __attribute__((always_inline)) void repeat_four(__m128i four, std::uint32_t* wide,
                                                       std::integer_sequence<int, Part...>) {
    (_mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 4 * Part),
                      _mm_shuffle_epi32(four, (lanes_of_part<Repeat, Part>()))),
     ...);
}
#endif

// Each of `width` source pixels `Repeat` times over; a fixed count, so the copies vectorise. For
// counts that are not powers of two the compiler would store each pixel in a vector and a word,
// often across a cache line: there four pixels become `Repeat` whole vectors.
template <int Repeat>
inline __attribute__((always_inline)) void repeat_pixels(const std::uint32_t* __restrict source,
                                                         std::uint32_t* __restrict wide, int width) {
    int x = 0;
#if defined(__SSE2__)
    if constexpr ((Repeat & (Repeat - 1)) != 0)
        for (; x + 4 <= width; x += 4)
            repeat_four<Repeat>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x)), wide + x * Repeat,
                                std::make_integer_sequence<int, Repeat>{});
#endif
    for (; x < width; ++x)
        for (int copy = 0; copy < Repeat; ++copy) wide[x * Repeat + copy] = source[x];
}

// Each pixel of the row `repeat` times over, 1 to 8.
ALSO_FOR_AVX2 void repeat_row(int repeat, const std::uint32_t* source, std::uint32_t* wide, int width) {
    switch (repeat) {
    case 1: repeat_pixels<1>(source, wide, width); return;
    case 2: repeat_pixels<2>(source, wide, width); return;
    case 3: repeat_pixels<3>(source, wide, width); return;
    case 4: repeat_pixels<4>(source, wide, width); return;
    case 5: repeat_pixels<5>(source, wide, width); return;
    case 6: repeat_pixels<6>(source, wide, width); return;
    case 7: repeat_pixels<7>(source, wide, width); return;
    default: repeat_pixels<8>(source, wide, width); return;
    }
}

}  // namespace

int nearest_prescale(int native_width, int native_height, int rect_width, int rect_height) {
    const double scale =
        std::min(static_cast<double>(rect_width) / native_width, static_cast<double>(rect_height) / native_height);
    return std::max(1, static_cast<int>(std::lround(scale)));
}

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
    // Where the output is exactly `factor` times as wide, every column is a plain copy.
    constexpr int LARGEST_REPEAT = 8;
    repeat_ = out_width == native_width * factor && factor <= LARGEST_REPEAT ? factor : 0;
    // Only the table's columns need each native row widened once and kept.
    wide_rows_.assign(repeat_ == 0 ? static_cast<std::size_t>(native_height) * static_cast<std::size_t>(out_width) : 0,
                      0);
    blended_.assign(static_cast<std::size_t>(native_width), 0);
    last_.assign(static_cast<std::size_t>(native_width) * static_cast<std::size_t>(native_height), 0);
    changed_rows_.assign(static_cast<std::size_t>(native_height), true);
    configured_anew_ = true;
}

void PictureScaler::widen_row(const std::uint32_t* source, std::uint32_t* wide) const {
    if (repeat_ != 0) {
        repeat_row(repeat_, source, wide, native_width_);
        return;
    }
    const std::size_t width = static_cast<std::size_t>(out_width_);
    for (std::size_t x = 0; x < width; ++x) wide[x] = source[columns_[x].first];
    for (const int x : blended_columns_) {
        const Tap& tap = columns_[static_cast<std::size_t>(x)];
        wide[x] = blend(source[tap.first], source[tap.second], tap.weight);
    }
}

void PictureScaler::scale(std::span<const std::uint32_t> native, std::uint32_t* out, int out_pitch, bool out_holds_last,
                          std::span<const std::uint8_t> changed_rows) {
    const std::size_t width = static_cast<std::size_t>(out_width_);
    const std::size_t native_width = static_cast<std::size_t>(native_width_);
    const bool told = changed_rows.size() == static_cast<std::size_t>(native_height_);
    for (std::size_t y = 0; y < static_cast<std::size_t>(native_height_); ++y) {
        const std::uint32_t* source = native.data() + y * native_width;
        bool changed = configured_anew_;
        if (told) {
            changed = changed || changed_rows[y] != 0;
        } else {
            // Compared with the last picture kept here; where a call was told instead, none is kept.
            std::uint32_t* last = last_.data() + y * native_width;
            changed = changed || !last_holds_ || std::memcmp(source, last, native_width * sizeof(std::uint32_t)) != 0;
            if (changed) std::memcpy(last, source, native_width * sizeof(std::uint32_t));
        }
        changed_rows_[y] = changed;
        if (!changed) continue;
        // The wide rows of the last call stay right for native rows that have not changed.
        if (repeat_ == 0) widen_row(source, wide_rows_.data() + y * width);
    }
    const bool all_rows = configured_anew_ || !out_holds_last;
    configured_anew_ = false;
    last_holds_ = !told;
    for (std::size_t y = 0; y < rows_.size(); ++y) {
        const Tap& tap = rows_[y];
        const auto first_row = static_cast<std::size_t>(tap.first), second_row = static_cast<std::size_t>(tap.second);
        if (!all_rows && !changed_rows_[first_row] && (tap.weight == 0 || !changed_rows_[second_row])) continue;
        std::uint32_t* target = out + y * static_cast<std::size_t>(out_pitch);
        if (repeat_ != 0) {
            // Columns that only repeat pixels commute with the blend of two rows: blended at the
            // native width, which is a fraction of the work, then widened into place.
            const std::uint32_t* first = native.data() + first_row * native_width;
            if (tap.weight != 0) {
                blend_rows(first, native.data() + second_row * native_width, blended_.data(), native_width, tap.weight);
                first = blended_.data();
            }
            widen_row(first, target);
            continue;
        }
        const std::uint32_t* first = wide_rows_.data() + first_row * width;
        if (tap.weight == 0)
            std::memcpy(target, first, width * sizeof(std::uint32_t));
        else
            blend_rows(first, wide_rows_.data() + second_row * width, target, width, tap.weight);
    }
}

}  // namespace pc
