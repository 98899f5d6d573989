#include "demo/effects/greetings.h"

void greetings_scene() {}
