/*
 * Defines the 0565 family over Format0565, whose additive green saturates at 63.
 */
#include "framework/swrender/SWFormat0565.h"

#include "framework/swrender/SWFiller.h"

namespace Vilo {

VILO_SW_DEFINE_FAMILY(0565, SWRaster::Format0565)

} // namespace Vilo
