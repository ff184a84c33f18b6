#pragma once

#include "framework/swrender/SWFillerNames.h"
#include "framework/swrender/SWFormatRGB16.h"

namespace Vilo {

// The RGB555 family, table entries 96-127 and 224-255.
VILO_SW_DECLARE_FAMILY(0555)

namespace SWRaster {

// RGB555; bit 15 is written 0.
using Format0555 = FormatRGB16<3, 10, 5, false>;

} // namespace SWRaster

} // namespace Vilo
