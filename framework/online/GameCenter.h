#pragma once

#include <string>

namespace Vilo {

// The game's Game Center calls, over ViloGameCenter's shared instance. The
// ones that act (sign in, report, show, launch) do nothing when Game Center
// is not available.
bool GameCenter_IsGameCenterAvailable();
bool GameCenter_IsAuthenticated();
// Signs the player in once; the category's friends' scores are loaded then.
void GameCenter_AuthenticateLocalPlayer(const std::string& category);
// The sign-in asked for has not been answered yet, or its screen is up.
bool GameCenter_IsSignInUnderWay();
// Nothing for an empty id.
void GameCenter_ReportAchievementIdentifier(const std::string& identifier);
void GameCenter_ReportScore(int score, const std::string& category);
// The application delegate's leaderboard and achievement screens.
void GameCenter_ShowLeaderboard(const std::wstring& category);
void GameCenter_ShowAchievements();
void GameCenter_LaunchGameCenter();
// Sends the achievements reported since the last sync, as one batch.
void AppDidSyncWithGameCenterAchievements();
// Whether the network can be reached now.
bool IsConnectedToNetwork();

} // namespace Vilo
