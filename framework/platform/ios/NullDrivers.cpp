// The service drivers as far as this layer needs them: the gamepads that are
// never connected, and drivers that keep no state yet, so Init and Update
// have nothing to do. Later layers give the profile, save-game and
// diagnostics drivers their bodies.

#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

namespace {

template <class Interface>
class NullServiceDriver final : public Interface {
public:
    void Init() override {}
    void Update() override {}
};

} // namespace

bool NullGamepadDriver::InitGamepadDriver(ViloAppBase* app) {
    for (int i = 0; i < 4; ++i) mGamepads[i] = std::make_unique<NullGamepad>(app, i);
    return true;
}

IGamepadDriver* IGamepadDriver::CreateGamepadDriver() { return new NullGamepadDriver; }
IProfileDriver* IProfileDriver::CreateProfileDriver() { return new NullServiceDriver<IProfileDriver>; }
ISaveGameDriver* ISaveGameDriver::CreateSaveGameDriver() { return new NullServiceDriver<ISaveGameDriver>; }
ILeaderboardDriver* ILeaderboardDriver::CreateLeaderboardDriver() { return new NullServiceDriver<ILeaderboardDriver>; }
IAchievementDriver* IAchievementDriver::CreateAchievementDriver() { return new NullServiceDriver<IAchievementDriver>; }
IDiagDriver* IDiagDriver::CreateDiagDriver() { return new NullServiceDriver<IDiagDriver>; }

} // namespace Vilo
