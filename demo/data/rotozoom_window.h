// The opening of the silhouette picture where the rotozoom shows: the rectangle that the
// picture generator leaves open and the rotozoom fills, centred on the 320 x 200 Screen.
#pragma once

inline constexpr int ROTO_WINDOW_LEFT = 32;
inline constexpr int ROTO_WINDOW_TOP = 36;
inline constexpr int ROTO_WINDOW_WIDTH = 256;
inline constexpr int ROTO_WINDOW_HEIGHT = 128;
inline constexpr int ROTO_WINDOW_RIGHT = ROTO_WINDOW_LEFT + ROTO_WINDOW_WIDTH - 1;  // both ends included
inline constexpr int ROTO_WINDOW_BOTTOM = ROTO_WINDOW_TOP + ROTO_WINDOW_HEIGHT - 1;
