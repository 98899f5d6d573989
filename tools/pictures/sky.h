// Sky pieces shared by the scenes: gradients, sun discs with glow and drifting cloud bands.
#pragma once

#include "vector.h"

struct SkyGradient {
    Vec3 zenith, middle, horizon;
    double middle_height = 0.25;  // elevation (direction y) of the middle colour
};

Vec3 sky_gradient(const SkyGradient& g, const Vec3& direction);
// Light added by a sun of the given direction and angular size (radians) with a wide glow.
Vec3 sun_light(const Vec3& direction, const Vec3& sun, double size, const Vec3& colour, double glow);
// Cloud cover 0..1 for a direction: layered noise projected on a high flat layer.
double cloud_cover(const Vec3& direction, double scale, double density, double seed);
