// The five pictures and the dissolve mask of the archive, each made from its own scene or drawing.
#pragma once

#include "archive_writer.h"

// samples: rays per pixel along each axis (4 for the archive, less for quick looks).
archive::Picture title_picture(int samples);     // record 0: the title over glass and light
archive::Picture lakeside_picture(int samples);  // record 1: a lake and mountains seen in glass
archive::Picture towers_picture(int samples);    // record 2: glass towers on a night sea
archive::Picture chart_picture(int samples);     // record 3: a sea chart under glass, for the lens
archive::Picture arch_silhouette();              // record 4: the window frame around the rotozoom
archive::Image shard_mask();                     // record 5: the order of the dissolves
