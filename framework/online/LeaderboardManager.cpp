/*
 * Owns the boards and steps them after the driver, so that a read the driver completes in a step
 * can be picked up by Leaderboard::Update in that same step.
 */
#include "framework/online/LeaderboardManager.h"

#include <utility>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

Leaderboard* LeaderboardManager::AddLeaderboard(std::unique_ptr<Leaderboard> leaderboard) {
    if (!leaderboard) return nullptr;
    mLeaderboards.push_back(std::move(leaderboard));
    return mLeaderboards.back().get();
}

void LeaderboardManager::Update() {
    if (gViloAppBase != nullptr && gViloAppBase->mLeaderboardDriver != nullptr)
        gViloAppBase->mLeaderboardDriver->Update();
    for (const auto& leaderboard : mLeaderboards) leaderboard->Update();
}

} // namespace Vilo
