#pragma once

#include "framework/foundation/ViloMatrix.h"

namespace Vilo {

class iPhoneOSGraphicsDriver;

// The app driver's screen matrix, reached through the graphics driver; the
// identity when the device runs under a driver without an app driver.
const ViloMatrix4* ScreenMatrixOf(const iPhoneOSGraphicsDriver* driver);

} // namespace Vilo
