// Glowing dot logo: the group's name written in glowing dots, turned in 3D and slid away.
#pragma once

void dot_logo();
