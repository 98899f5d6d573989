#include "demo/effects/mask_dissolves.h"

void dissolve_clear() {}
void dissolve_reveal() {}
