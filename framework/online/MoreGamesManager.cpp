#include "framework/online/MoreGamesManager.h"

#include <algorithm>
#include <cmath>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Image.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

MoreGamesManager::MoreGamesManager(ViloAppBase* app, const std::string& productId, const std::string& language)
    : mApp(app), mLanguage(language == "en" ? "" : language), mProductId(productId),
      mBaseURL(hostkit::settings::Get("moregames.baseURL", "http://127.0.0.1/moregames/")) {}

MoreGamesManager::~MoreGamesManager() = default;

void MoreGamesManager::AddListener(MoreGamesManagerListener* listener) {
    RemoveListener(listener);
    mListeners.push_back(listener);
}

void MoreGamesManager::RemoveListener(MoreGamesManagerListener* listener) { std::erase(mListeners, listener); }

void MoreGamesManager::SetTextFont(Font* font) {
    mTextFont = font;
    for (auto& info : mGameInfos) info->mTextFont = font;
}

int64_t MoreGamesManager::GetTime() { return static_cast<int64_t>(std::floor(hostkit::clock::WallSeconds())); }

bool MoreGamesManager::TimeToCheckServer() {
    const int64_t since = GetTime() - GetLastDownloadTime();
    return since > GetSecondsBetweenManifestChecks() || since < -100000;
}

bool MoreGamesManager::NeedsSync() { return TimeToCheckServer(); }

std::string MoreGamesManager::GetManifestURL() const {
    std::string url = mBaseURL;
    if (!mLanguage.empty()) url += mLanguage + "/";
    return url + "games/" + mProductId + "/ios/ipad";
}

void MoreGamesManager::LoadFromCache(const std::wstring& url) {
    mFailed = false;
    Reset(true);
    mMode = 2;
    mRequestedURL = url.empty() ? GetManifestURL() : std::string(url.begin(), url.end());
}

void MoreGamesManager::GotFocus() {
    bool launched = false;
    mApp->RegistryReadBoolean("MORE_GAMES_LAUNCHED", &launched);
    if (!launched) {
        mApp->RegistryWriteBoolean("MORE_GAMES_LAUNCHED", true);
        return;
    }
    if (IsBusy() || !TimeToCheckServer()) return;
    mMode = 1;
    mRequestedURL = GetManifestURL();
}

void MoreGamesManager::LostFocus() {
    if (IsBusy()) Reset(true);
}

void MoreGamesManager::Reset(bool notify) {
    std::vector<std::unique_ptr<GameInfo>> removed;
    removed.swap(mGameInfos);
    mBusy = false;
    if (!notify) return;
    for (auto& info : removed)
        for (MoreGamesManagerListener* listener : std::vector(mListeners)) listener->GameInfoRemoved(info.get());
}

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

void MoreGamesManager::NotifyTableResized() {
    for (MoreGamesManagerListener* listener : std::vector(mListeners)) listener->TableResized();
}

} // namespace Vilo
