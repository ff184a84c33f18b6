#pragma once

#include <cstdint>

namespace Vilo {

// Milliseconds of the platform's monotonic clock: its tick count divided by
// the ticks per millisecond of its timebase; 0 when the timebase is unknown.
uint64_t ViloTime();

} // namespace Vilo
