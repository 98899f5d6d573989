#include "demo/effects/bouncing_lens.h"

void bouncing_lens() {}
