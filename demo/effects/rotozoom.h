// Rotozoom window: a tiled glow texture turning and zooming inside the silhouette's window.
#pragma once

void rotozoom_scene();
