// Rippling title and greetings: a waving title band over greetings stepping down the Screen.
#pragma once

void greetings_scene();
