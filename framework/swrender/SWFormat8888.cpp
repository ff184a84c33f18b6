#include "framework/swrender/SWFormat8888.h"

#include "framework/swrender/SWFiller.h"

namespace Vilo {

namespace SWRaster {

const bool gComposesEight8888 = [] {
    __builtin_cpu_init(); // before main the processor's features are not yet read
    return __builtin_cpu_supports("avx2") != 0;
}();

} // namespace SWRaster

VILO_SW_DEFINE_FAMILY(8888, SWRaster::Format8888)

} // namespace Vilo
