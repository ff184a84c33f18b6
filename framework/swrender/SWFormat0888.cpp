/*
 * Defines the 0888 family over Format0888, whose blends ignore the destination's top byte.
 */
#include "framework/swrender/SWFormat0888.h"

#include "framework/swrender/SWFiller.h"

namespace Vilo {

VILO_SW_DEFINE_FAMILY(0888, SWRaster::Format0888)

} // namespace Vilo
