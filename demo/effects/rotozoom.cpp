#include "demo/effects/rotozoom.h"

void rotozoom_scene() {}
