#pragma once

#include "framework/swrender/SWFillerNames.h"
#include "framework/swrender/SWFormatRGB16.h"

namespace Vilo {

// The RGB565 family, table entries 64-95 and 192-223.
VILO_SW_DECLARE_FAMILY(0565)

namespace SWRaster {

// RGB565. Textured members with vertex and global colour fold the global
// colour into the vertex colours before the walk.
using Format0565 = FormatRGB16<2, 11, 6, true>;

} // namespace SWRaster

} // namespace Vilo
