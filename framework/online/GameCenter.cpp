/*
 * Gives the game free functions over the shared Game Center instance. Sign-in, reports and launch
 * go to that instance once Available has returned it, while the leaderboard and achievement
 * screens go through the application delegate, which may be absent too. The authentication query,
 * achievement sync and network check do not ask Available first.
 */
#include "framework/online/GameCenter.h"

#include "framework/foundation/Common.h"
#include "framework/online/ViloGameCenter.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloDevice.h"

namespace Vilo {

namespace {

// The shared instance when Game Center can be used, else none.
ViloGameCenter* Available() {
    ViloGameCenter& gameCenter = ViloGameCenter::sharedInstance();
    // Availability is asked afresh on each call, so a change takes effect at the next one.
    return gameCenter.isGameCenterAvailable() ? &gameCenter : nullptr;
}

} // namespace

bool GameCenter_IsGameCenterAvailable() { return Available() != nullptr; }

bool GameCenter_IsAuthenticated() { return ViloGameCenter::sharedInstance().isAuthenticated(); }

bool GameCenter_IsSignInUnderWay() {
    const ViloGameCenter* gameCenter = Available();
    // False means either that no sign-in is pending or that Game Center is unavailable, so a
    // caller waiting on this is not held up without it.
    return gameCenter != nullptr && gameCenter->isSignInUnderWay();
}

void GameCenter_AuthenticateLocalPlayer(const std::string& category) {
    if (ViloGameCenter* gameCenter = Available()) gameCenter->authenticateLocalPlayer(category);
}

void GameCenter_ReportAchievementIdentifier(const std::string& identifier) {
    if (identifier.empty()) return;
    if (ViloGameCenter* gameCenter = Available()) gameCenter->reportAchievementWithIdentifier(identifier);
}

void GameCenter_ReportScore(int score, const std::string& category) {
    if (ViloGameCenter* gameCenter = Available()) gameCenter->reportScore(score, category);
}

void GameCenter_ShowLeaderboard(const std::wstring& category) {
    if (Available() == nullptr) return;
    // Without a delegate there is nothing to present the screen, and the request is dropped.
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate())
        delegate->showGameCenterLeaderboard(WStringToString(category));
}

void GameCenter_ShowAchievements() {
    if (Available() == nullptr) return;
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate())
        delegate->showGameCenterAchievements();
}

void GameCenter_LaunchGameCenter() {
    if (ViloGameCenter* gameCenter = Available()) gameCenter->launchGameCenter();
}

void AppDidSyncWithGameCenterAchievements() { ViloGameCenter::appDidSyncWithGameCenterAchievements(); }

bool IsConnectedToNetwork() { return ViloDevice::connectedToNetwork(); }

} // namespace Vilo
