// Bouncing lens: a magnifying glass travelling over the picture in the BackBuffer.
#pragma once

void bouncing_lens();
