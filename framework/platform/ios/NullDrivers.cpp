// The gamepads that are never connected.

#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

bool NullGamepadDriver::InitGamepadDriver(ViloAppBase* app) {
    for (int i = 0; i < 4; ++i) mGamepads[i] = std::make_unique<NullGamepad>(app, i);
    return true;
}

IGamepadDriver* IGamepadDriver::CreateGamepadDriver() { return new NullGamepadDriver; }

} // namespace Vilo
