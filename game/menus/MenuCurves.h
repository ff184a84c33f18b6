#pragma once

#include "framework/foundation/CurvedVal.h"

namespace Vilo {

// Copies an entry of the application's curve table into the value and
// restarts it at the current update count; with a driver the copy follows
// the driver's input instead. False (the value left as it was) when there is
// no table or no such entry.
bool StartTableCurve(CurvedVal& value, int entry, CurvedVal* driver = nullptr);

} // namespace Vilo
