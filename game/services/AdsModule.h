#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platforms/common/cpp/ios/UlqAdsBridge_iOS.h"
#include "platforms/common/cpp/ios/UlqAnalytics_iOS.h"

namespace Ostrel {

// Failed loads in a row before one goes unreported (see OnPlacementEvent).
inline constexpr int32_t MAX_RETRIES = 3;

// The game's facade over the services SDK's ads module: loads, queries and
// shows interstitials, rewarded videos and the offer wall, and turns the
// module's events into calls on the game's ad controllers. Main thread only;
// the listener brings the module's events here.
class AdsModule {
public:
    // Where the ads module comes from: the hub's module by default, a test's
    // stand-in when one is set. Null while there is none.
    using ModuleSource = std::function<std::shared_ptr<ulqads::IAdvertising>()>;

    AdsModule() = default;
    virtual ~AdsModule() = default;
    AdsModule(const AdsModule&) = delete;
    AdsModule& operator=(const AdsModule&) = delete;

    // Creates the one instance unless it exists; it lives to process exit.
    static void Create();
    // The instance, or null before Create.
    static AdsModule* GetInstance();

    // Loads the first ad unless the unit is missing or the placeholder "ffffffff".
    void Initialize(const char* adType, const char* adUnit);
    virtual void LoadAd(const char* adType, const char* adUnit);
    // Whether a rewarded video is loaded.
    virtual bool GetAdsAvailable();
    virtual bool GetInterstitialAvailable();
    virtual bool GetOfferwallAvailable();
    virtual void ShowMovie(const char* adType, const char* adUnit);
    virtual void ShowOfferwall();
    // Keeps the value under the key (replacing an older one) and hands all
    // the kept properties to the hub's analytics module, when there is one.
    virtual void SetCustomProperty(const char* key, const ulqanalytics::Value& value);
    // The player's install time ("game_Install_timestamp", 64 bits) and
    // whether they spend ("is_spender"), stored in the central services'
    // profile, when there are central services.
    virtual void SetInstallTimestamp(long long timestamp);
    virtual void SetIsSpender(bool spender);
    virtual void ResetRetries();
    // A failed load or show of the type: its showing flag goes.
    void OnVideoAdError(const char* adType, const char* message);

    // The module's events, on the main thread.
    void OnPlacementEvent(const ulqads::PlacementEvent& event);
    void OnRewardReceived(const ulqads::Reward& reward);

    void SetModuleSource(ModuleSource source) { mModuleSource = std::move(source); }
    // The hub's ads module, the default source.
    static std::shared_ptr<ulqads::IAdvertising> HubModule();

    ulqanalytics::ValueMap customProperties;
    bool rewardedShowing = false;
    bool interstitialShowing = false;
    // Failed loads still allowed before one is dropped; restored by every successful load.
    static int32_t sRetries;

private:
    std::shared_ptr<ulqads::IAdvertising> Module() const;
    bool IsLoaded(const char* adType, const char* adUnit);
    void OnLoadStarted(const ulqads::PlacementEvent& event);
    void OnLoadFinished(const ulqads::PlacementEvent& event);
    void OnShowStarted(const ulqads::PlacementEvent& event);
    // A show that ended; shown is false for one the module refused.
    void OnShowFinished(const std::string& type, bool shown);

    ModuleSource mModuleSource;
};

// The ads module's ad types and units used by the game.
inline constexpr const char* kInterstitialType = "interstitial";
inline constexpr const char* kInterstitialUnit = "DefaultInterstitial";
inline constexpr const char* kRewardedVideoType = "rewardedInterstitial";
inline constexpr const char* kRewardedVideoUnit = "DefaultRewardedVideo";
inline constexpr const char* kOfferwallType = "offerWall";
inline constexpr const char* kOfferwallUnit = "offerwall_cash";

} // namespace Ostrel
