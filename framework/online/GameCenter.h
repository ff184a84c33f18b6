#pragma once

#include <string>

namespace Vilo {

// Whether Game Center can be used on this device (the host setting
// "sim.gamecenter.available", off by default).
bool GameCenter_IsGameCenterAvailable();
// Whether the Game Center player is signed in (the host setting
// "sim.gamecenter.authenticated", off by default).
bool GameCenter_IsAuthenticated();
// What the game asks of Game Center; the host records each call under
// "sim.gamecenter".
void GameCenter_AuthenticateLocalPlayer(const std::string& player);
void GameCenter_ReportScore(int score, const std::string& leaderboard);
void GameCenter_ReportAchievementIdentifier(const std::string& achievement);
void GameCenter_ShowLeaderboard(const std::wstring& leaderboard);
void GameCenter_ShowAchievements();
void GameCenter_LaunchGameCenter();
void AppDidSyncWithGameCenterAchievements();
// Whether the network can be reached (the HTTP driver's status 1 or 2).
bool IsConnectedToNetwork();

} // namespace Vilo
