// The advert program's sequence of scenes.
#pragma once

// The whole program: collapse, dot swarm, fade-in, reprint. Returns the exit code.
int intro_main();
