#pragma once

#include <memory>
#include <vector>

#include "framework/online/Leaderboard.h"

namespace Vilo {

// Keeps the application's score boards up to date, once per update step.
class LeaderboardManager {
public:
    // Takes the leaderboard over and returns it; a null one is not added.
    Leaderboard* AddLeaderboard(std::unique_ptr<Leaderboard> leaderboard);
    // The application's leaderboard driver first, then every leaderboard in
    // the order added.
    void Update();

    std::vector<std::unique_ptr<Leaderboard>> mLeaderboards;
};

} // namespace Vilo
