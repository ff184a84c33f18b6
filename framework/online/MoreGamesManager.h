#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vilo {

class Font;
class Image;
class ViloAppBase;

// One game of the studio's catalogue: its texts, link and images.
class GameInfo {
public:
    // Whether its images have arrived: no download outstanding, and a
    // background present unless none is expected.
    bool IsComplete() const { return mPendingDownloads.empty() && (mBackgroundState == 0 || mBackground != nullptr); }

    std::wstring mTitle;       // "display_name"
    std::wstring mDescription; // "text"
    std::unique_ptr<Image> mProductImage;
    std::unique_ptr<Image> mOwnBackground;
    Image* mBackground = nullptr; // its own or the manager's default background
    std::string mLinkURL, mNid, mVid;
    Font* mTextFont = nullptr;
    // 0 no background expected, 1 its own was requested, 2 the manager's default.
    int mBackgroundState = 0;
    // Image justification per axis: 0 left/top, 1 centre, 2 right/bottom, 3 not given.
    int mJustifyX = 3, mJustifyY = 3;
    std::vector<uint64_t> mPendingDownloads;
};

// Hears about the catalogue's changes; every default does nothing.
class MoreGamesManagerListener {
public:
    virtual ~MoreGamesManagerListener() = default;
    virtual void ImageUpdated(Image*, int) {}
    virtual void GameInfoAdded(GameInfo*, int) {}
    virtual void TableResized() {}
    virtual void GameInfoRemoved(GameInfo*) {}
};

// The catalogue of the studio's other games that the more-games panel shows,
// with the listeners that follow it. The manifest and image downloads and
// their cache come with the online services; until then entries are added
// through AddGameInfo.
class MoreGamesManager {
public:
    // "en" counts as no language.
    MoreGamesManager(ViloAppBase* app, const std::string& productId, const std::string& language);
    virtual ~MoreGamesManager();
    MoreGamesManager(const MoreGamesManager&) = delete;
    MoreGamesManager& operator=(const MoreGamesManager&) = delete;

    // A listener is held once, at the end of the list.
    void AddListener(MoreGamesManagerListener* listener);
    void RemoveListener(MoreGamesManagerListener* listener);
    void SetTextFont(Font* font);
    Font* GetTextFont() const { return mTextFont; }
    ViloAppBase* GetApp() const { return mApp; }

    // Whether the catalogue is due for a server check: more than a day since
    // the last complete download, or a clock far behind it.
    bool NeedsSync();
    bool TimeToCheckServer();
    static int64_t GetSecondsBetweenManifestChecks() { return 86400; }
    int64_t GetLastDownloadTime() const { return mLastDownloadTime; }
    // Current seconds of the time-of-day clock.
    static int64_t GetTime();

    // Background refresh when the application gets the focus: nothing on the
    // very first launch ("MORE_GAMES_LAUNCHED" is written instead); later,
    // when nothing is pending and a check is due, the manifest is asked for.
    void GotFocus();
    // Outstanding work is dropped when the focus goes.
    void LostFocus();

    // Fills the catalogue for display: clears the failure and the catalogue
    // and asks for the manifest (an empty url: the manifest URL).
    void LoadFromCache(const std::wstring& url);
    // Drops the catalogue and all outstanding work; with notify the
    // listeners hear of every entry removed.
    void Reset(bool notify);

    // Appends an entry (with the manager's text font) and tells the listeners.
    GameInfo* AddGameInfo(std::unique_ptr<GameInfo> info);
    int GetItemCount() const { return static_cast<int>(mGameInfos.size()); }
    // The entry at index, or null when out of range.
    GameInfo* GetGameInfoByIndex(int index) const;
    // The entry's index, -1 when absent or null.
    int GetGameInfoIndex(const GameInfo* info) const;
    void NotifyTableResized();

    bool IsBusy() const { return mBusy; }
    bool Failed() const { return mFailed; }

    std::string GetManifestURL() const;

    ViloAppBase* mApp;
    std::string mLanguage;
    std::string mProductId;
    std::string mBaseURL;
    std::vector<std::unique_ptr<GameInfo>> mGameInfos;
    std::vector<MoreGamesManagerListener*> mListeners;
    std::unique_ptr<Image> mDefaultBackground;
    int mMode = 0; // 1 background refresh, 2 load for display
    bool mBusy = false;
    bool mFailed = false;
    int64_t mLastDownloadTime = 0; // seconds of the last complete download; 0 none
    int mDefaultItemWidth = 0;
    int mDefaultItemGap = 0;
    int mLeadingInset = 0;
    Font* mTextFont = nullptr;
    std::string mRequestedURL; // the manifest asked for by the last load
    // The player's usage-sharing choice, set by the game.
    bool mUsageSharing = false;
};

} // namespace Vilo
