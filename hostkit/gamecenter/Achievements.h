#pragma once

#include "hostkit/gamecenter/Error.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The local player's achievements, kept in the store. Every call is recorded;
// completions come as Delivery.h says; all fail when nobody is signed in.
namespace hostkit::gamecenter {

struct Achievement {
    std::string identifier;
    double percentComplete = 0;
};

using AchievementCompletion = std::function<void(std::optional<Error>)>;

// "ReportAchievements" (a batch) or "ReportAchievement" (one); a stored
// percentage only grows.
void ReportAchievements(const std::vector<Achievement>& achievements, AchievementCompletion done);
void ReportAchievement(const Achievement& achievement, AchievementCompletion done);

// The stored achievements, by identifier.
void LoadAchievements(std::function<void(std::vector<Achievement>, std::optional<Error>)> done);

// Forgets the local player's achievements.
void ResetAchievements(AchievementCompletion done);

} // namespace hostkit::gamecenter
