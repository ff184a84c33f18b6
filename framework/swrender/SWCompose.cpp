#include "framework/swrender/SWCompose.h"

namespace Vilo::SWRaster {

const bool gComposesEight = [] {
    __builtin_cpu_init(); // before main the processor's features are not yet read
    return __builtin_cpu_supports("avx2") != 0;
}();

} // namespace Vilo::SWRaster
