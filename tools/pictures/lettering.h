// Lettering with FreeType: anti-aliased text with outline, bevel and drop shadow laid over a picture.
#pragma once

#include <string>

#include "ray_tracer.h"

struct LetteringStyle {
    std::string font_path;
    int pixel_height = 40;   // em size in output pixels
    double tracking = 0;     // extra space between letters, output pixels
    Vec3 fill_top{1, 1, 1};  // display colours, top and bottom of the letters
    Vec3 fill_bottom{0.6, 0.6, 0.6};
    Vec3 outline{0, 0, 0};
    double outline_width = 1.5;  // output pixels
    double shadow_offset = 3;    // output pixels, down and right
    double shadow_strength = 0.6;
    Vec3 glow{0, 0, 0};  // added light around the letters
    double glow_radius = 0;
    double bevel = 0.5;  // strength of the lit bevel
};

// Draws text centred on column centre_x with its cap tops near row top_y.
void draw_lettering(ColourImage& image, const std::string& text, double centre_x, double top_y,
                    const LetteringStyle& style);
