#include "framework/online/GameCenter.h"

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/http/IHttpDriver.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

namespace {

void Record(const char* name, hostkit::Value args = {}) { hostkit::record::Add("sim.gamecenter", name, std::move(args)); }

} // namespace

bool GameCenter_IsGameCenterAvailable() { return hostkit::settings::Get("sim.gamecenter.available", false); }

bool GameCenter_IsAuthenticated() { return hostkit::settings::Get("sim.gamecenter.authenticated", false); }

void GameCenter_AuthenticateLocalPlayer(const std::string& player) { Record("AuthenticateLocalPlayer", player); }

void GameCenter_ReportScore(int score, const std::string& leaderboard) {
    Record("ReportScore", hostkit::Value(hostkit::Dict{{"score", hostkit::Value(score)},
                                                       {"leaderboard", hostkit::Value(leaderboard)}}));
}

void GameCenter_ReportAchievementIdentifier(const std::string& achievement) {
    Record("ReportAchievementIdentifier", achievement);
}

void GameCenter_ShowLeaderboard(const std::wstring& leaderboard) {
    Record("ShowLeaderboard", WStringToString(leaderboard));
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate())
        delegate->showGameCenterLeaderboard(WStringToString(leaderboard));
}

void GameCenter_ShowAchievements() {
    Record("ShowAchievements");
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate())
        delegate->showGameCenterAchievements();
}

void GameCenter_LaunchGameCenter() { Record("LaunchGameCenter"); }

void AppDidSyncWithGameCenterAchievements() { Record("DidSyncAchievements"); }

bool IsConnectedToNetwork() {
    const int status = gViloAppBase != nullptr && gViloAppBase->mHttpDriver != nullptr
                           ? gViloAppBase->mHttpDriver->GetNetworkStatus()
                           : 0;
    return status == 1 || status == 2;
}

} // namespace Vilo
