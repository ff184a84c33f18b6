/*
 * Goes from graphics driver to app driver to matrix; a null at either driver yields one shared
 * static identity, which outlives the call.
 */
#include "framework/render/GLScreenMatrix.h"

#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"

namespace Vilo {

const ViloMatrix4* ScreenMatrixOf(const iPhoneOSGraphicsDriver* driver) {
    static const ViloMatrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const iPhoneOSAppDriver* appDriver = driver ? driver->GetAppDriver() : nullptr;
    return appDriver ? appDriver->GetScreenMatrix() : &kIdentity;
}

} // namespace Vilo
