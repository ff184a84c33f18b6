// The gamepads that are never connected, and the leaderboard and achievement
// drivers, which keep no state on this platform.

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
ILeaderboardDriver* ILeaderboardDriver::CreateLeaderboardDriver() { return new NullServiceDriver<ILeaderboardDriver>; }
IAchievementDriver* IAchievementDriver::CreateAchievementDriver() { return new NullServiceDriver<IAchievementDriver>; }

} // namespace Vilo
