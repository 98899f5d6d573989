// The font pointer from the BIOS.
#include "intro/rom_font.h"

#include "platform/bios_text.h"

const std::uint8_t* rom_font = nullptr;

void get_rom_font() { rom_font = pc::font_pointer_8x8().data(); }
