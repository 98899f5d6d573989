// Scene 4: the start-up text mode again, the advert in bright white.
#pragma once

void reprint_advert();
