#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/online/NetworkServiceManager.h"

namespace ImageLib {
class Image;
}

namespace Vilo {

class Buffer;
class Font;
class Image;
class MetricsManager;
class StructuredData;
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

// One request of the manager still outstanding: what it fetches, for which
// entry, and whether its result was read from the cache.
class ContextInfo {
public:
    enum Kind {
        kNone = 1000,
        kDefaultBackground = 1001, // "default bg"
        kProductBackground = 1002, // "product image bg"
        kProductImage = 1003,      // "product image"
        kManifest = 1004,          // "json"
    };

    int mKind = kNone;
    GameInfo* mGameInfo = nullptr;
    std::string mKindName;
    std::string mURL;
    bool mFromCache = false;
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

// The catalogue of the studio's other games that the more-games panel shows.
// It downloads a JSON manifest listing the games and their images, keeps
// manifest and images in a cache folder so the panel can be filled without a
// network, refreshes the cache at most once a day, and tells its listeners
// when entries appear, images arrive or the catalogue is cleared. Requests go
// through a web-service client of its own. Main thread only.
class MoreGamesManager : public NetworkServiceListener {
public:
    // "en" counts as no language. Makes the cache folder.
    MoreGamesManager(ViloAppBase* app, const std::string& productId, const std::string& language);
    // Cancels every request still running.
    virtual ~MoreGamesManager();
    MoreGamesManager(const MoreGamesManager&) = delete;
    MoreGamesManager& operator=(const MoreGamesManager&) = delete;

    // Reads the seen and cached catalogue versions, then refreshes as on a
    // focus gain.
    void Init();
    // Background refresh: nothing on the very first launch
    // ("MORE_GAMES_LAUNCHED" is written instead); later, when nothing is
    // pending and a check is due, the manifest is asked for.
    void GotFocus();
    // Outstanding work is dropped when the focus goes.
    void LostFocus();

    // Whether the catalogue is due for a server check: more than a day since
    // the last complete download, or a clock far behind it.
    bool NeedsSync();
    bool TimeToCheckServer();
    static int64_t GetSecondsBetweenManifestChecks() { return 86400; }
    // Seconds of the last complete download ("finish.ok"); 0 without one.
    int64_t GetLastDownloadTime() const;
    // Current seconds of the time-of-day clock.
    static int64_t GetTime();

    // Fills the catalogue for display (an empty url: the manifest URL): the
    // cache is emptied when it never finished a download, then the catalogue
    // is reset and the manifest asked for.
    void LoadFromCache(const std::wstring& url);
    // The cached manifest when no check is due and it can be read, else the
    // server's.
    void RequestManifest(std::string url);
    // Drops the catalogue and all outstanding work; with notify the
    // listeners hear of every entry removed.
    void Reset(bool notify);
    void ClearCache();

    bool IsBusy() const { return !mPending.empty(); }
    bool Failed() const { return mFailed; }

    // Appends an entry (with the manager's text font) and tells the listeners.
    GameInfo* AddGameInfo(std::unique_ptr<GameInfo> info);
    int GetItemCount() const { return static_cast<int>(mGameInfos.size()); }
    // The entry at index, or null when out of range.
    GameInfo* GetGameInfoByIndex(int index) const;
    // The entry's index, -1 when absent or null.
    int GetGameInfoIndex(const GameInfo* info) const;

    // A listener is held once, at the end of the list.
    void AddListener(MoreGamesManagerListener* listener);
    void RemoveListener(MoreGamesManagerListener* listener);
    void NotifyTableResized();
    void SetTextFont(Font* font);
    Font* GetTextFont() const { return mTextFont; }
    ViloAppBase* GetApp() const { return mApp; }

    // The panel's visibility: the viewing report (with a metrics manager
    // attached) and, when shown, the content counts as read.
    void SetVisible(bool visible);
    void MarkContentRead();
    // The panel's report through the attached metrics manager. Opening it
    // first disables the metrics manager, so no report is made until the
    // application enables it again.
    void BeginReport();
    void FinishReport();
    void SetMetricsManager(MetricsManager* metrics) { mMetricsManager = metrics; }

    const std::string& GetBaseURL() const { return mBaseURL; }
    // Base URL, language folder, "games/", product id, platform.
    virtual std::string GetManifestURL() const;
    // The device family by the art resolution ("ios/iphone3g" ... "ios/ipad3").
    virtual std::string GetPlatformName() const;

    // Once the manifest is processed and nothing is pending or failed: the
    // marker and the cached version are written and the previous copy goes.
    void CheckForCompletion();

    // The replies of the web-service client; user data is the request id.
    // Replies of ids no longer pending are ignored.
    void ServiceRequestCompleted(const StructuredData* document, const void* userData) override;
    void ServiceRequestCompleted(ImageLib::Image*& image, const void* userData) override;
    void ServiceRequestCompleted(const Buffer* buffer, const void* userData) override;
    void ServiceRequestFailed(const StructuredData* document, const void* userData) override;

    // Justification words: "center" 1, "left"/"top" 0, "right"/"bottom" 2,
    // anything else 3 (case ignored).
    static int JustificationFromString(const std::string& word);
    // A numeric manifest value: a string's leading decimal integer, an
    // integer itself, anything else the default (clamped to int).
    static int MyIntegerForPath(const StructuredData* document, const char* path, int defaultValue);
    // Whether a tile's link may be opened: http and https only.
    static bool IsWebLink(const std::string& url);

    ViloAppBase* mApp;
    MetricsManager* mMetricsManager = nullptr; // not owned
    std::string mLanguage;
    std::string mProductId;
    std::string mBaseURL;
    std::vector<std::unique_ptr<GameInfo>> mGameInfos;
    std::vector<MoreGamesManagerListener*> mListeners;
    std::unique_ptr<Image> mDefaultBackground;
    int mLastSeenVersion = -1;
    int mCachedVersion = -1;
    int mMode = 0; // 1 background refresh, 2 load for display
    bool mReportOpen = false;
    int64_t mVisibleSince = 0;
    NetworkServiceManager mNetworkServiceManager;
    std::map<uint64_t, std::unique_ptr<ContextInfo>> mPending;
    uint64_t mNextRequestId = 0;
    bool mFailed = false;
    bool mManifestProcessed = false;
    bool mHasDefaultBackground = false;
    int mDefaultItemWidth = 0;
    int mDefaultItemGap = 0;
    int mLeadingInset = 0;
    Font* mTextFont = nullptr;
    // The player's usage-sharing choice, set by the game.
    bool mUsageSharing = false;

private:
    void ProcessManifest(const StructuredData* document);
    void ProcessSKU(const StructuredData::Value* sku);
    // Records a request of the kind and answers it from the cache, or asks
    // the server (on the channel, null: the default one).
    void FetchImage(int kind, const char* kindName, const std::string& url, GameInfo* entry, const char* channel);
    uint64_t AddContext(int kind, const char* kindName, const std::string& url, GameInfo* entry);
    void Request(const std::string& url, const char* channel, uint64_t id);
    // Removes a pending request (also from its entry); null when not pending.
    std::unique_ptr<ContextInfo> TakeContext(const void* userData);
    // Whether a network reply carries a status outside 2xx.
    bool FailedStatus(const ContextInfo& context) const;
    void HandleManifest(const ContextInfo& context, const StructuredData* document);
    void StoreImage(const ContextInfo& context, const ImageLib::Image& image);
};

} // namespace Vilo
