/*
 * Asks the settings on each call and keeps nothing itself.
 */
#include "hostkit/gamecenter/Capabilities.h"

#include "hostkit/settings/Settings.h"

namespace hostkit::gamecenter {

bool IsAvailable() { return settings::Get("sim.gamecenter.available", false); }

Capabilities GetCapabilities() {
    Capabilities offered;
    offered.localPlayerClass = IsAvailable();
    // Batch reports depend on the player class: when that is off, both batch flags are false
    // whatever their own settings say.
    offered.batchScoreReports = offered.localPlayerClass && settings::Get("sim.gamecenter.batchScores", true);
    offered.batchAchievementReports =
        offered.localPlayerClass && settings::Get("sim.gamecenter.batchAchievements", true);
    return offered;
}

} // namespace hostkit::gamecenter
