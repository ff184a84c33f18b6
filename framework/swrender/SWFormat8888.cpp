/*
 * Defines the 8888 family over Format8888, whose blends also weigh the destination's alpha.
 */
#include "framework/swrender/SWFormat8888.h"

#include "framework/swrender/SWFiller.h"

namespace Vilo {

VILO_SW_DEFINE_FAMILY(8888, SWRaster::Format8888)

} // namespace Vilo
