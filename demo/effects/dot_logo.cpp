#include "demo/effects/dot_logo.h"

void dot_logo() {}
