// libimagequant wrapper: palette search, remapping, 6-bit palette and entry ordering.
#include "quantise.h"

#include <libimagequant.h>
#include "platform/dac_colour.h"

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <stdexcept>

namespace {

// Reduces a true-colour picture to indices and a palette of 6-bit components. The pixels go to
// libimagequant as 8-bit RGBA; the colours it finds are narrowed to 6 bits and then renumbered.
// Pinned colours claim their entries first, the others fill the gaps by brightness, and the same
// renumbering is applied at the end to both palette and pixels, so the two stay in step.
std::uint8_t narrow(std::uint8_t c8) { return static_cast<std::uint8_t>((c8 * 63 + 127) / 255); }
std::uint8_t to_8bit(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

// One deleter serves the three libimagequant handle types, so an exception thrown midway still
// releases them.
struct LiqFree {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

}  // namespace

// Halves round away from zero: 0.5 becomes 31.5 and then 32.
std::uint8_t to_6bit(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 63)); }

archive::Picture quantise(const ColourImage& image, const QuantiseOptions& options) {
    if (image.width * image.height != static_cast<int>(archive::IMAGE_SIZE))
        throw std::invalid_argument("picture is not 320 x 200");
    // libimagequant reads this buffer in place, so it has to outlive the image handle; being
    // declared before it, it is destroyed after it.
    std::vector<std::uint8_t> rgba(archive::IMAGE_SIZE * 4);
    for (std::size_t i = 0; i < archive::IMAGE_SIZE; ++i) {
        const Vec3& c = image.pixels[i];
        rgba[i * 4 + 0] = to_8bit(c.x);
        rgba[i * 4 + 1] = to_8bit(c.y);
        rgba[i * 4 + 2] = to_8bit(c.z);
        rgba[i * 4 + 3] = 255;
    }

    std::unique_ptr<liq_attr, LiqFree> attr(liq_attr_create());
    liq_set_max_colors(attr.get(), 256);
    // Speed 1 is the slowest setting and gives the best palette.
    liq_set_speed(attr.get(), 1);
    // The VGA DAC keeps 6 bits per component: let the palette search work at that precision.
    liq_set_min_posterization(attr.get(), 2);
    std::unique_ptr<liq_image, LiqFree> input(
        liq_image_create_rgba(attr.get(), rgba.data(), image.width, image.height, 0));
    for (const PinnedColour& pin : options.pinned)
        liq_image_add_fixed_color(
            input.get(), liq_color{pc::widen_dac_component(pin.colour.r), pc::widen_dac_component(pin.colour.g),
                                   pc::widen_dac_component(pin.colour.b), 255});
    liq_result* raw_result = nullptr;
    if (liq_image_quantize(input.get(), attr.get(), &raw_result) != LIQ_OK)
        throw std::runtime_error("quantisation failed");
    // Ownership is taken only once the call has succeeded; before that there is no result to free.
    std::unique_ptr<liq_result, LiqFree> result(raw_result);
    liq_set_dithering_level(result.get(), static_cast<float>(options.dithering));
    std::vector<std::uint8_t> indices(archive::IMAGE_SIZE);
    // Remapping can still refine the palette, so it has to come before the palette is read.
    liq_write_remapped_image(result.get(), input.get(), indices.data(), indices.size());
    const liq_palette* found = liq_get_palette(result.get());

    // The found colours in 6 bits, then their new entries: pinned colours where asked,
    // the rest from dark to bright in the free entries.
    const int count = static_cast<int>(found->count);
    std::vector<Colour6> colours(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        colours[static_cast<std::size_t>(i)] = {narrow(found->entries[i].r), narrow(found->entries[i].g),
                                                narrow(found->entries[i].b)};
    // -1 marks a colour without an entry; both the pin search and the list of remaining colours
    // rely on it.
    std::vector<int> new_entry(static_cast<std::size_t>(count), -1);
    std::array<bool, 256> taken{};
    // The quantiser keeps fixed colours up to its rounding: take the nearest free colour and set it exactly.
    for (const PinnedColour& pin : options.pinned) {
        // The largest possible distance is 3 * 63 * 63 = 11907, so the first free colour always
        // beats this start value.
        int best = -1, best_distance = 1 << 30;
        for (int i = 0; i < count; ++i) {
            const Colour6& c = colours[static_cast<std::size_t>(i)];
            const int dr = c.r - pin.colour.r, dg = c.g - pin.colour.g, db = c.b - pin.colour.b;
            const int distance = dr * dr + dg * dg + db * db;
            // Skipping colours that already have an entry keeps two pins from claiming the same
            // one.
            if (new_entry[static_cast<std::size_t>(i)] < 0 && distance < best_distance) {
                best = i;
                best_distance = distance;
            }
        }
        if (best < 0) throw std::runtime_error("no palette colour left for a pinned entry");
        new_entry[static_cast<std::size_t>(best)] = pin.entry;
        colours[static_cast<std::size_t>(best)] = pin.colour;
        taken[pin.entry] = true;
    }
    std::vector<int> rest;
    for (int i = 0; i < count; ++i)
        if (new_entry[static_cast<std::size_t>(i)] < 0) rest.push_back(i);
    // The weights follow the eye's sensitivity: full green scores 378, full red 189 and full blue
    // 63.
    auto brightness = [&](int i) {
        const Colour6& c = colours[static_cast<std::size_t>(i)];
        return 3 * c.r + 6 * c.g + c.b;
    };
    // Colours of equal brightness stay in the quantiser's order.
    std::stable_sort(rest.begin(), rest.end(), [&](int a, int b) { return brightness(a) < brightness(b); });
    int slot = 0;
    // With entries 0 and 3 pinned, the remaining colours go to 1, 2, 4 and so on. At most 256
    // colours share the 256 entries, so a free slot is found for each.
    for (int i : rest) {
        while (taken[static_cast<std::size_t>(slot)]) ++slot;
        new_entry[static_cast<std::size_t>(i)] = slot;
        taken[static_cast<std::size_t>(slot)] = true;
    }

    archive::Picture picture;
    for (int i = 0; i < count; ++i) {
        const std::size_t e = static_cast<std::size_t>(new_entry[static_cast<std::size_t>(i)]) * 3;
        const Colour6& c = colours[static_cast<std::size_t>(i)];
        picture.palette[e] = c.r;
        picture.palette[e + 1] = c.g;
        picture.palette[e + 2] = c.b;
    }
    for (std::size_t p = 0; p < archive::IMAGE_SIZE; ++p)
        picture.image[p] = static_cast<std::uint8_t>(new_entry[indices[p]]);
    return picture;
}
