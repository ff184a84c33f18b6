/*
 * Defines the 0555 family over Format0555, whose additive green saturates at 31.
 */
#include "framework/swrender/SWFormat0555.h"

#include "framework/swrender/SWFiller.h"

namespace Vilo {

VILO_SW_DEFINE_FAMILY(0555, SWRaster::Format0555)

} // namespace Vilo
