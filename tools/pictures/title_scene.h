// The scene behind the title, shared by the title picture and the program's icon.
#pragma once

#include "ray_tracer.h"

// Glass spheres, gems and a glass pyramid on a polished floor at dusk, with its camera.
Scene title_scene();
