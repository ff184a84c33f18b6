#include "framework/platform/ios/ViloTime.h"

#include "hostkit/clock/Clock.h"

namespace Vilo {

uint64_t ViloTime() {
    const hostkit::clock::Timebase tb = hostkit::clock::TicksTimebase();
    if (tb.numer == 0 || tb.denom == 0)
        return 0;
    // ticks × numer / denom are nanoseconds; 128 bits keep the product exact.
    const unsigned __int128 ns = static_cast<unsigned __int128>(hostkit::clock::Ticks()) * tb.numer / tb.denom;
    return static_cast<uint64_t>(ns / 1000000u);
}

} // namespace Vilo
