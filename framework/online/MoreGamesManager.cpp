/*
 * Holds the catalogue's entries, decides when the manifest is asked for, and tells listeners what
 * changed. A focus gain asks in mode 1, which only checks the version and stores the manifest; a
 * load for display resets everything and asks in mode 2, which builds the entries. The pending
 * requests tell whether work is running, and the time in the finish marker tells whether a server
 * check is due. Init reads the stored versions before it can start a request, since the manifest's
 * reply is compared with the cached one.
 */
#include "framework/online/MoreGamesManager.h"

#include <algorithm>
#include <cmath>

#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Image.h"
#include "framework/online/MetricsManager.h"
#include "framework/online/MoreGamesCache.h"
#include "framework/platform/ios/IFileDriver.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

namespace {

constexpr const char* kReportVersion = "1.0";

} // namespace

MoreGamesManager::MoreGamesManager(ViloAppBase* app, const std::string& productId, const std::string& language)
    : mApp(app), mLanguage(language == "en" ? "" : language), mProductId(productId),
      mBaseURL(hostkit::settings::Get("moregames.baseURL", "http://127.0.0.1/moregames/")) {
    if (gFileDriver != nullptr) gFileDriver->MakeFolders(MoreGames::GetCachesDir());
}

MoreGamesManager::~MoreGamesManager() {
    // No reply may reach the manager once it is gone.
    mNetworkServiceManager.CancelAllRequests();
    mNetworkServiceManager.CancelRequests(&mNetworkServiceManager.mDefaultChannel);
}

void MoreGamesManager::Init() {
    mApp->RegistryReadInteger("LastMoreGamesVersion", &mLastSeenVersion);
    mApp->RegistryReadInteger("CachedMoreGamesVersion", &mCachedVersion);
    GotFocus();
}

void MoreGamesManager::GotFocus() {
    bool launched = false;
    mApp->RegistryReadBoolean("MORE_GAMES_LAUNCHED", &launched);
    if (!launched) {
        mApp->RegistryWriteBoolean("MORE_GAMES_LAUNCHED", true);
        return;
    }
    // A running display load must not be touched here: setting the mode to 1 before its manifest
    // arrives would leave the catalogue without entries.
    if (IsBusy() || !TimeToCheckServer()) return;
    mMode = 1;
    RequestManifest(GetManifestURL());
}

void MoreGamesManager::LostFocus() {
    if (IsBusy()) Reset(true);
}

bool MoreGamesManager::NeedsSync() { return TimeToCheckServer(); }

bool MoreGamesManager::TimeToCheckServer() {
    // Without a marker the last time is 0, so the difference is the whole clock value and a check
    // is due. A difference of 86400 is not yet due, 86401 is; a clock set back is tolerated down
    // to -100000.
    const int64_t since = GetTime() - GetLastDownloadTime();
    return since > GetSecondsBetweenManifestChecks() || since < -100000;
}

int64_t MoreGamesManager::GetLastDownloadTime() const { return MoreGames::ReadFinishMarker().value_or(0); }

int64_t MoreGamesManager::GetTime() { return static_cast<int64_t>(std::floor(hostkit::clock::WallSeconds())); }

void MoreGamesManager::LoadFromCache(const std::wstring& url) {
    // Left set, the flag would keep the new load from writing its marker.
    mFailed = false;
    // No marker means the files may belong to an unfinished download.
    if (!MoreGames::ReadFinishMarker()) ClearCache();
    Reset(true);
    // The mode is set before the request because a cached manifest is answered inside that call.
    mMode = 2;
    RequestManifest(WStringToString(url));
}

void MoreGamesManager::Reset(bool notify) {
    mManifestProcessed = false;
    mNetworkServiceManager.CancelAllRequests();
    std::vector<std::unique_ptr<GameInfo>> removed;
    // The entries leave the list before listeners are told, so a listener that asks the manager
    // finds it empty, while the removed objects stay alive until the listeners have heard. The
    // listener list is copied for each round, so a callback may add or remove listeners.
    removed.swap(mGameInfos);
    if (notify)
        for (auto& info : removed)
            for (MoreGamesManagerListener* listener : std::vector(mListeners)) listener->GameInfoRemoved(info.get());
    removed.clear();
    mDefaultBackground.reset();
    mPending.clear();
    mHasDefaultBackground = false;
}

void MoreGamesManager::ClearCache() { MoreGames::ClearCacheFiles(); }

GameInfo* MoreGamesManager::AddGameInfo(std::unique_ptr<GameInfo> info) {
    info->mTextFont = mTextFont;
    if (info->mBackgroundState == 2) info->mBackground = mDefaultBackground.get();
    mGameInfos.push_back(std::move(info));
    GameInfo* added = mGameInfos.back().get();
    const int index = GetItemCount() - 1;
    for (MoreGamesManagerListener* listener : std::vector(mListeners)) listener->GameInfoAdded(added, index);
    return added;
}

GameInfo* MoreGamesManager::GetGameInfoByIndex(int index) const {
    return index >= 0 && index < GetItemCount() ? mGameInfos[static_cast<size_t>(index)].get() : nullptr;
}

int MoreGamesManager::GetGameInfoIndex(const GameInfo* info) const {
    if (info == nullptr) return -1;
    for (int i = 0; i < GetItemCount(); ++i)
        if (mGameInfos[static_cast<size_t>(i)].get() == info) return i;
    return -1;
}

void MoreGamesManager::AddListener(MoreGamesManagerListener* listener) {
    RemoveListener(listener);
    mListeners.push_back(listener);
}

void MoreGamesManager::RemoveListener(MoreGamesManagerListener* listener) { std::erase(mListeners, listener); }

void MoreGamesManager::NotifyTableResized() {
    for (MoreGamesManagerListener* listener : std::vector(mListeners)) listener->TableResized();
}

void MoreGamesManager::SetTextFont(Font* font) {
    mTextFont = font;
    for (auto& info : mGameInfos) info->mTextFont = font;
}

void MoreGamesManager::SetVisible(bool visible) {
    // Showing only stores the start time; hiding opens the report if needed, adds the seconds and
    // closes it.
    if (mMetricsManager != nullptr) {
        if (visible)
            mVisibleSince = GetTime();
        else
            FinishReport();
    }
    if (visible) MarkContentRead();
}

void MoreGamesManager::MarkContentRead() {
    // Seen 3 with cached 5 writes 5; equal versions write nothing.
    if (mLastSeenVersion >= mCachedVersion) return;
    mLastSeenVersion = mCachedVersion;
    mApp->RegistryWriteInteger("LastMoreGamesVersion", mLastSeenVersion);
}

void MoreGamesManager::BeginReport() {
    if (mReportOpen || mMetricsManager == nullptr) return;
    mReportOpen = true;
    mMetricsManager->Enable(false);
    mMetricsManager->BeginReport("MoreGames", kReportVersion, false);
    mMetricsManager->ReportString("Version", kReportVersion);
}

void MoreGamesManager::FinishReport() {
    if (mMetricsManager != nullptr) {
        BeginReport();
        mMetricsManager->ReportNumber("ViewedSeconds", static_cast<double>(GetTime() - mVisibleSince));
        mMetricsManager->EndReport(false);
    }
    mReportOpen = false;
}

std::string MoreGamesManager::GetManifestURL() const {
    std::string url = mBaseURL;
    if (!mLanguage.empty()) url += mLanguage + "/";
    // With language de and product abc, de/games/abc/ and the platform follow the base. The base
    // is used as it stands, so it must bring its own closing slash.
    return url + "games/" + mProductId + "/" + GetPlatformName();
}

std::string MoreGamesManager::GetPlatformName() const {
    // Without an application or resource manager the resolution counts as 0 and the default folder
    // is chosen.
    const int artRes = mApp != nullptr && mApp->mResourceManager != nullptr ? mApp->mResourceManager->mArtRes : 0;
    switch (artRes) {
    case 320:
    case 480:
        return "ios/iphone3g";
    case 640:
    case 960:
        return "ios/iphone4";
    case 768:
    case 1024:
        return "ios/ipad";
    default:
        return "ios/ipad3";
    }
}

bool MoreGamesManager::IsWebLink(const std::string& url) {
    const std::string lower = StringToLower(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

} // namespace Vilo
