// Record 0: the title and the group's name over glass spheres and a prism on a polished floor at dusk.
#include "fonts.h"
#include "lettering.h"
#include "pictures.h"
#include "quantise.h"
#include "title_scene.h"

// Renders the shared title scene, draws two pieces of lettering into the result and passes it to
// quantise. The lettering goes in after render has tone-mapped the pixels, so the scene's exposure
// does not alter its colours. The cost grows with the square of samples: 4 means 16 rays for each
// of the 320 x 200 pixels.
archive::Picture title_picture(int samples) {
    ColourImage image = render(title_scene(), 320, 200, samples);

    const LetteringStyle title{.font_path = TITLE_FONT,
                               .pixel_height = 40,
                               .tracking = 0.5,
                               .fill_top = {1.0, 0.97, 0.85},
                               .fill_bottom = {0.95, 0.62, 0.25},
                               .outline = {0.12, 0.04, 0.12},
                               .outline_width = 1.6,
                               .shadow_offset = 3,
                               .shadow_strength = 0.55,
                               .glow = {0.35, 0.18, 0.10},
                               .glow_radius = 3,
                               .bevel = 0.7};
    draw_lettering(image, "Glasswander", 160, 18, title);  // 16 pixels or more from every edge

    // Fields left out here, such as the glow, keep the defaults of LetteringStyle; the named ones
    // must stay in the order of their declaration.
    const LetteringStyle group{.font_path = GROUP_FONT,
                               .pixel_height = 20,
                               .tracking = 4,
                               .fill_top = {0.85, 0.92, 1.0},
                               .fill_bottom = {0.45, 0.60, 0.95},
                               .outline = {0.03, 0.03, 0.10},
                               .outline_width = 1.2,
                               .shadow_offset = 2,
                               .bevel = 0.5};
    draw_lettering(image, "VELTRIX", 160, 166, group);

    return quantise(image, {0.0, {{0, {0, 0, 0}}}});
}
