#pragma once

#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

// The achievement driver of a device without achievement service: it starts
// nothing.
class NullAchievementDriver final : public IAchievementDriver {
public:
    bool Init() override { return true; }
    void Update() override {}
    AchievementContext* StartReadUnlockedAchievements(UserProfile*) override { return nullptr; }
    AchievementContext* StartUnlockAchievement(UserProfile*, unsigned) override { return nullptr; }
};

} // namespace Vilo
