#pragma once

// What the platform's Game Center offers on this device, from the settings
// "sim.gamecenter.*".
namespace hostkit::gamecenter {

struct Capabilities {
    bool localPlayerClass = false;        // "available" (default false)
    bool batchScoreReports = false;       // "batchScores" (default true)
    bool batchAchievementReports = false; // "batchAchievements" (default true)
};

// Whether the Game Center classes are there at all.
bool IsAvailable();

Capabilities GetCapabilities();

} // namespace hostkit::gamecenter
