#include "demo/effects/texture_tunnel.h"

void texture_tunnel() {}
