// Mask dissolves: the Screen changes pixel by pixel in the order of the mask in the PictureBuffer.
#pragma once

void dissolve_clear();
void dissolve_reveal();
