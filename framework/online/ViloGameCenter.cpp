#include "framework/online/ViloGameCenter.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "framework/online/GameCenterDefaults.h"
#include "framework/platform/ios/bridges/ViloDevice.h"
#include "hostkit/device/Device.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/gamecenter/Capabilities.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/url/Url.h"

namespace Vilo {

namespace {

std::mutex gSharedLock;
std::shared_ptr<ViloGameCenter> gShared;

// Starts the work on a worker thread; the main loop's idle wait waits for it.
void StartInBackground(std::function<void()> work) {
    auto busy = std::make_shared<hostkit::runloop::InFlight>();
    hostkit::dispatch::Global().Async([busy, work = std::move(work)] { work(); });
}

} // namespace

ViloGameCenter& ViloGameCenter::sharedInstance() {
    std::lock_guard<std::mutex> hold(gSharedLock);
    if (!gShared) gShared = std::make_shared<ViloGameCenter>();
    return *gShared;
}

void ViloGameCenter::OnMainThread(std::function<void(ViloGameCenter&)> work) {
    hostkit::runloop::RunLoop::Main().Post([self = weak_from_this(), work = std::move(work)] {
        if (std::shared_ptr<ViloGameCenter> alive = self.lock()) work(*alive);
    });
}

bool ViloGameCenter::isGameCenterAvailable() {
    if (GC_OS_VERSION_SUPPORTED < 0) GC_OS_VERSION_SUPPORTED = hostkit::device::SystemVersionAtLeast(4, 1) ? 1 : 0;
    return hostkit::gamecenter::GetCapabilities().localPlayerClass && ViloDevice::getDeviceModel() > 2 &&
           GC_OS_VERSION_SUPPORTED == 1;
}

bool ViloGameCenter::isAuthenticated() const { return hostkit::gamecenter::LocalPlayer::IsAuthenticated(); }

void ViloGameCenter::authenticateLocalPlayer(const std::string& category) {
    if (isAuthenticated()) return;
    _signInAsked = true;
    hostkit::gamecenter::SetAuthenticateHandler(
        [self = weak_from_this(), category](hostkit::ui::ViewController* screen, std::optional<Error> error) {
            if (std::shared_ptr<ViloGameCenter> alive = self.lock())
                alive->OnMainThread([screen, error, category](ViloGameCenter& gameCenter) {
                    gameCenter.authenticationAnswered(screen, error, category);
                });
        });
}

void ViloGameCenter::authenticationAnswered(hostkit::ui::ViewController* screen, const std::optional<Error>& error,
                                            const std::string& category) {
    gamecenter_defaults::Write(gamecenter_defaults::kAuthError, static_cast<int32_t>(error ? error->code : 1));
    _signInAsked = false;
    if (screen != nullptr) {
        if (error || isAuthenticated()) return;
        _isAuthInProgress = true;
        if (hostkit::ui::ViewController* root = hostkit::ui::Window::Key().RootViewController())
            root->Present(screen, true);
        _viewController = screen;
        return;
    }
    _isAuthInProgress = false;
    _viewController = nullptr;
    if (!isAuthenticated()) return;
    // The loads only start requests; their answers come back through the
    // main run loop.
    StartInBackground([self = weak_from_this()] {
        if (std::shared_ptr<ViloGameCenter> alive = self.lock()) alive->loadAchievements();
    });
    StartInBackground([self = weak_from_this(), category] {
        if (std::shared_ptr<ViloGameCenter> alive = self.lock()) alive->loadCategoryTitles(category);
    });
}

void ViloGameCenter::reportAchievementWithIdentifier(const std::string& identifier) {
    if (hostkit::gamecenter::GetCapabilities().batchAchievementReports) {
        if (std::find(pendingAchievements.begin(), pendingAchievements.end(), identifier) == pendingAchievements.end())
            pendingAchievements.push_back(identifier);
        return;
    }
    if (isAuthenticated()) hostkit::gamecenter::ReportAchievement({identifier, 100.0}, nullptr);
}

void ViloGameCenter::appDidSyncWithGameCenterAchievements() {
    gamecenter_defaults::Write(gamecenter_defaults::kAchievementsLoaded, false);
    if (!hostkit::gamecenter::GetCapabilities().batchAchievementReports) return;
    ViloGameCenter& gameCenter = sharedInstance();
    if (!gameCenter.isAuthenticated() || gameCenter.pendingAchievements.empty()) {
        gameCenter.pendingAchievements.clear();
        return;
    }
    std::vector<Achievement> batch;
    for (const std::string& identifier : gameCenter.pendingAchievements) batch.push_back({identifier, 100.0});
    hostkit::gamecenter::ReportAchievements(
        batch, [self = gameCenter.weak_from_this()](std::optional<Error>) {
            if (std::shared_ptr<ViloGameCenter> alive = self.lock())
                alive->OnMainThread([](ViloGameCenter& sent) {
                    sent.pendingAchievements.clear();
                    sent.loadAchievements();
                });
        });
}

void ViloGameCenter::appDidSyncWithGameCenterLeaderboards() {
    gamecenter_defaults::Write(gamecenter_defaults::kLeaderboardsLoaded, false);
}

void ViloGameCenter::reportScore(int64_t score, const std::string& category) {
    if (!isAuthenticated()) return;
    const Score reported{category, hostkit::gamecenter::LocalPlayer::PlayerId(), score, 0, ""};
    if (hostkit::gamecenter::GetCapabilities().batchScoreReports)
        hostkit::gamecenter::ReportScores({reported}, nullptr);
    else
        hostkit::gamecenter::ReportScore(reported, nullptr);
}

void ViloGameCenter::launchGameCenter() { hostkit::url::Open("gamecenter:"); }

void ViloGameCenter::resetAchievements() {
    if (isAuthenticated()) hostkit::gamecenter::ResetAchievements(nullptr);
}

bool ViloGameCenter::isGameCenterAchievementsLoaded() {
    return gamecenter_defaults::Read<bool>(gamecenter_defaults::kAchievementsLoaded);
}

bool ViloGameCenter::isGameCenterLeaderboardsLoaded() {
    return gamecenter_defaults::Read<bool>(gamecenter_defaults::kLeaderboardsLoaded);
}

bool ViloGameCenter::isGameCenterAliasLoaded() {
    return gamecenter_defaults::Read<bool>(gamecenter_defaults::kAliasLoaded);
}

int ViloGameCenter::getGameCenterAuthenticationStatus() {
    return gamecenter_defaults::Read<int32_t>(gamecenter_defaults::kAuthError);
}

namespace testing {

void ForgetGameCenter() {
    std::lock_guard<std::mutex> hold(gSharedLock);
    gShared.reset();
}

} // namespace testing

} // namespace Vilo
