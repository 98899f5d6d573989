// Paths of the free Debian faces used for lettering.
#pragma once

inline constexpr const char* TITLE_FONT = "/usr/share/fonts/opentype/urw-base35/C059-BdIta.otf";
inline constexpr const char* GROUP_FONT = "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf";
