// The service drivers as far as this layer needs them: they keep no state
// yet, so Init and Update have nothing to do. Later layers give the profile,
// save-game and diagnostics drivers their bodies.

#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

namespace {

class NullGamepadDriver final : public IGamepadDriver {
public:
    bool InitGamepadDriver(ViloAppBase*) override { return true; }
    void Update() override {}
};

template <class Interface>
class NullServiceDriver final : public Interface {
public:
    void Init() override {}
    void Update() override {}
};

} // namespace

IGamepadDriver* IGamepadDriver::CreateGamepadDriver() { return new NullGamepadDriver; }
IProfileDriver* IProfileDriver::CreateProfileDriver() { return new NullServiceDriver<IProfileDriver>; }
ISaveGameDriver* ISaveGameDriver::CreateSaveGameDriver() { return new NullServiceDriver<ISaveGameDriver>; }
ILeaderboardDriver* ILeaderboardDriver::CreateLeaderboardDriver() { return new NullServiceDriver<ILeaderboardDriver>; }
IAchievementDriver* IAchievementDriver::CreateAchievementDriver() { return new NullServiceDriver<IAchievementDriver>; }
IDiagDriver* IDiagDriver::CreateDiagDriver() { return new NullServiceDriver<IDiagDriver>; }

} // namespace Vilo
