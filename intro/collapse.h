// Scene 1: the start-up text screen's rows lose one scan line per frame.
#pragma once

void collapse_text();
