// Texture tunnel: a flight down a textured tunnel that speeds up and twists with the music.
#pragma once

void texture_tunnel();
