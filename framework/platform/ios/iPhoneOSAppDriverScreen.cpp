// The app driver's screen matrix: framework coordinates of the game area to
// the GL view's clip space, in the screen's orientation.

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/ViloTransform.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"

namespace Vilo {

void iPhoneOSAppDriver::SetupScreenMatrix(float degrees) {
    // The game area is the display the graphics driver sized; the GL view
    // has the same size here.
    auto* driver = mApp ? dynamic_cast<iPhoneOSGraphicsDriver*>(mApp->mGraphicsDriver) : nullptr;
    const int areaW = driver ? driver->GetDisplayWidth() : 0, areaH = driver ? driver->GetDisplayHeight() : 0;
    const int halfViewW = driver ? driver->GetGLViewWidth() / 2 : 0, halfViewH = driver ? driver->GetGLViewHeight() / 2 : 0;
    mScreenRotation = degrees;
    ViloTransform3D matrix;
    if (halfViewW > 0 && halfViewH > 0) {
        matrix.Translate(float(-(areaW / 2)), float(-(areaH / 2)), 0.0f);
        matrix.RotateRadZ(3.14159265358979f * degrees / 180.0f);
        matrix.Scale(1.0f / float(halfViewW), -1.0f / float(halfViewH), 1.0f);
    }
    mScreenMatrix = matrix;
}

} // namespace Vilo
