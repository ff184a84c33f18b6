#pragma once

#include "platforms/ios/ulqads/UlqAdsConstants.h"
#include "platforms/ios/ulqads/UlqAdsPrivacyStatus.h"

#include <cstdint>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The module's bridge to the Anzu in-game ads SDK: it checks the SDK's
// version, sets it up with the app key, bundle identifier and URL scheme,
// keeps one channel (an SDK texture) per native-ad placement, handles the
// SDK's status, placement and texture messages (on the SDK's threads),
// hands texture pixels to the game and reports "nativeAd" placement events
// to its delegate, the native ad manager.
namespace ulqads {

class UlqAdsProxy;

class UlqAdsAnzuDelegate {
public:
    virtual ~UlqAdsAnzuDelegate() = default;
    virtual void readyToSendPlacementEvent(const UlqAdsPlacementEvent& event) = 0;
};

using UlqAdsPixelCallback = std::function<void(const uint8_t* pixels)>;

class UlqAdsAnzu {
public:
    using PrivacyHandler = std::function<void(const UlqAdsPrivacyStatus&)>;

    // The handler sets the component up at the first privacy status.
    static PrivacyHandler initialize(const std::string& appKey, const std::string& urlScheme,
                                     const std::string& deliveryMethod, bool debug,
                                     const std::shared_ptr<UlqAdsProxy>& proxy);
    static PrivacyHandler consentUpdater(bool debug);
    static UlqAdsAnzu& sharedInstance();

    void initializeAnzu(const std::string& bundleIdentifier, const std::string& appKey, const std::string& urlScheme,
                        const std::string& deliveryMethod, bool debug);
    void createChannel(const std::string& placement, int64_t width, int64_t height, int64_t permissions,
                       bool shrinkToFit);
    void destroyChannel(const std::string& placement);
    void setVisibilityScore(const std::string& placement, float screenSum, float planeSum, float minAngle);
    void getPixelData(const std::string& placement, const UlqAdsPixelCallback& callback);
    void applyTextureUpdatesToPlacement(const std::string& placement, UlqAdsPixelCallback function);
    void handleMessage(const Json& message, const std::string& text);
    void loadDefaultImage(int64_t channelId);
    void shutdown();
    void suspended();
    void resumed();

    std::shared_ptr<UlqAdsAnzuDelegate> ulqAdsAnzuDelegate();
    void setUlqAdsAnzuDelegate(const std::shared_ptr<UlqAdsAnzuDelegate>& delegate);

    bool mediaSourceImageFile() const { return mMediaSourceImageFile; }
    bool mediaSourceRGBA32() const { return mMediaSourceRGBA32; }
    bool mediaSourceEngine() const { return mMediaSourceEngine; }

private:
    UlqAdsAnzu() = default;
    void send(const UlqAdsPlacementEvent& event);
    void log(const std::string& line) const;
    void onTextureInfo(const Json& data);
    void deliverPixels(const uint8_t* pixels);

    // The channel maps; the SDK's threads read them while callers change them.
    std::mutex mMapLock;
    std::map<std::string, Json> placementName2channelInfo;
    std::map<int64_t, std::string> channelIDToPlacementName;
    std::map<std::string, int64_t> placementNameToChannelID;

    std::atomic<bool> isDebug{false};
    std::atomic<bool> mMediaSourceImageFile{false};
    std::atomic<bool> mMediaSourceRGBA32{false};
    std::atomic<bool> mMediaSourceEngine{false};
    // The component's lock: the render function and the pixel callback (the
    // render function delivers pixels on the calling thread).
    std::recursive_mutex mLock;
    std::function<void(int64_t)> rendererCallback;
    UlqAdsPixelCallback pixelDataCallback;
    std::mutex mDelegateLock;
    std::weak_ptr<UlqAdsAnzuDelegate> mDelegate;
    std::optional<uint64_t> mForegroundObserver;
    std::optional<uint64_t> mBackgroundObserver;
};

// A number from an outside text or value read as an integer in
// [minimum, maximum]; none when it is no number or out of range.
std::optional<int64_t> UlqAds_boundedInteger(const Json& value, int64_t minimum, int64_t maximum);

} // namespace ulqads
