/*
 * Connects native-ad placements to channels of the Anzu SDK. A privacy status triggers the set-up,
 * which registers the message and pixel handlers before it starts the SDK; createChannel then
 * fills three maps that link placement, channel id and channel details. Messages from the SDK are
 * sorted by type and subtype, matched to a placement through those maps, and sent to the delegate
 * as placement events. Pixels take a separate path, from the render function or the SDK's texture
 * sink to one stored callback. The maps, the render and pixel callbacks, and the delegate each
 * have their own lock.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsAnzu.h"

#include "platforms/ios/ulqads/Implementation/UlqAdsNativeAdManager.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqads/UlqAdsProxy.h"

#include "hostkit/adsim/Anzu.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/log/Log.h"
#include "hostkit/notify/Notify.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace ulqads {

namespace anzu = hostkit::adsim::anzu;

namespace {
// Texture sides beyond this are no texture the game can take.
constexpr int64_t kMaxTextureSide = 16384;

UlqAdsPlacementEvent nativeEvent(const std::string& placement, const std::string& status) {
    return UlqAds_placementEvent(UlqAds_AdvertisementType_NativeAd, placement, status, "anzu");
}
} // namespace

// Accepts integers, finite floating-point numbers and decimal text; other JSON types, null
// included, give none. A value outside the range is rejected, not clamped: with a range of 0 to
// 16384, 20000 gives none.
std::optional<int64_t> UlqAds_boundedInteger(const Json& value, int64_t minimum, int64_t maximum) {
    if (value.is_number_integer()) {
        // An unsigned value above the int64_t range would turn negative in the conversion below,
        // so it is compared as unsigned first.
        if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(maximum)) return std::nullopt;
        const int64_t n = value.get<int64_t>();
        if (n < minimum || n > maximum) return std::nullopt;
        return n;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || d < static_cast<double>(minimum) || d > static_cast<double>(maximum))
            return std::nullopt;
        // The fraction is cut off towards zero, so 3.7 gives 3 and -3.7 gives -3.
        return static_cast<int64_t>(d);
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // The longest int64_t text, "-9223372036854775808", has 20 characters, so longer text is
        // turned away before parsing.
        if (text.empty() || text.size() > 20) return std::nullopt;
        size_t used = 0;
        try {
            const long long n = std::stoll(text, &used, 10);
            // stoll stops at the first character it cannot use, so "12px" yields 12 with used at 2
            // of 4 characters and is rejected here. Text without digits or beyond the long long
            // range throws and also ends as none.
            if (used != text.size() || n < minimum || n > maximum) return std::nullopt;
            return n;
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

UlqAdsAnzu& UlqAdsAnzu::sharedInstance() {
    static UlqAdsAnzu* instance = new UlqAdsAnzu; // the SDK's threads may reach it until the process ends
    return *instance;
}

// Nothing is set up here; the work waits in the returned handler. The done flag is held by shared
// pointer, so copies of the handler share it and the set-up runs once between them.
UlqAdsAnzu::PrivacyHandler UlqAdsAnzu::initialize(const std::string& appKey, const std::string& urlScheme,
                                                  const std::string& deliveryMethod, bool debug,
                                                  const std::shared_ptr<UlqAdsProxy>& proxy) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    return [appKey, urlScheme, deliveryMethod, debug, proxy, done](const UlqAdsPrivacyStatus& status) {
        // Stands ahead of the done check so that a later status can still switch COPPA on. No
        // status switches it off again.
        if (status.underAgeUser) {
            anzu::SetCOPPA(true);
            UlqUtilLog(true, "[Anzu] COPPA regulation set");
        }
        // The exchange lets exactly one caller through even when two statuses arrive at the same
        // time. The flag is set before the set-up runs, so a set-up that returns early is not
        // tried again by this handler.
        if (done->exchange(true)) return;
        UlqAdsAnzu& anzuComponent = sharedInstance();
        if (proxy) proxy->connect(std::make_shared<UlqAdsNativeAdManager>());
        anzuComponent.initializeAnzu(hostkit::bundle::Identifier(), appKey, urlScheme, deliveryMethod, debug);
    };
}

UlqAdsAnzu::PrivacyHandler UlqAdsAnzu::consentUpdater(bool) {
    return [](const UlqAdsPrivacyStatus&) {};
}

void UlqAdsAnzu::log(const std::string& line) const {
    if (isDebug) hostkit::log::Write(hostkit::log::Stream::System, "[UlqAds][Anzu] " + line);
}

void UlqAdsAnzu::initializeAnzu(const std::string& bundleIdentifier, const std::string& appKey,
                                const std::string& urlScheme, const std::string& deliveryMethod, bool debug) {
    char version[64];
    // The version number is compared as text: 5.16 prints as "5.160000" and passes, while 5.2
    // prints as "5.200000" and is refused. A refusal leaves the component's state untouched.
    std::snprintf(version, sizeof version, "%.6f", anzu::Version());
    if (std::string(version).rfind("5.16", 0) != 0) {
        if (debug)
            hostkit::log::Write(hostkit::log::Stream::System,
                                "Anzu Log(error): initAnzuSDK failed because anzu SDK does not match 5.16");
        return;
    }
    if (bundleIdentifier.empty() || appKey.empty()) return;
    isDebug = debug;
    // An unknown delivery method keeps the flags as they were. They start out false, in which case
    // the render function below is chosen.
    if (deliveryMethod == "imageFile" || deliveryMethod == "engine" || deliveryMethod == "rgba32") {
        mMediaSourceImageFile = deliveryMethod == "imageFile";
        mMediaSourceEngine = deliveryMethod == "engine";
        mMediaSourceRGBA32 = deliveryMethod == "rgba32";
    }
    {
        // A repeated set-up forgets the channels of the previous one, so messages that carry their
        // ids no longer find a placement.
        std::lock_guard lock(mMapLock);
        placementName2channelInfo.clear();
        channelIDToPlacementName.clear();
        placementNameToChannelID.clear();
    }
    hostkit::notify::Center& center = hostkit::notify::Center::Default();
    // Observers from an earlier set-up go first, otherwise one foreground or background change
    // would resume or pause the SDK twice. The raw this in the new ones stays valid because the
    // shared instance is never destroyed.
    if (mForegroundObserver) center.Remove(*mForegroundObserver);
    if (mBackgroundObserver) center.Remove(*mBackgroundObserver);
    mForegroundObserver = center.Observe(hostkit::notify::kWillEnterForeground, nullptr,
                                         [this](const hostkit::notify::Note&) { resumed(); });
    mBackgroundObserver = center.Observe(hostkit::notify::kDidEnterBackground, nullptr,
                                         [this](const hostkit::notify::Note&) { suspended(); });
    anzu::SetUrlScheme(urlScheme);
    {
        std::lock_guard lock(mLock);
        // In rgba32 mode no render function is called; a stored pixel callback then waits for the
        // SDK to use the texture sink.
        if (mMediaSourceRGBA32)
            rendererCallback = nullptr;
        else
            rendererCallback = anzu::Render; // the SDK's render function in the engine and image-file modes
    }
    // Both handlers must be in place before Initialize, or messages sent during the SDK's start
    // would have no receiver.
    anzu::SetMessageHandler([this](const Json& message, const std::string& text) { handleMessage(message, text); });
    anzu::SetTextureSink([this](const uint8_t* pixels) { deliverPixels(pixels); });
    anzu::Initialize(appKey, bundleIdentifier);
}

void UlqAdsAnzu::send(const UlqAdsPlacementEvent& event) {
    // The delegate is held by a shared pointer during the call and the delegate lock is already
    // released, so it may replace itself from inside the callback. Without a live delegate the
    // event is dropped.
    if (std::shared_ptr<UlqAdsAnzuDelegate> d = ulqAdsAnzuDelegate()) d->readyToSendPlacementEvent(event);
}

void UlqAdsAnzu::createChannel(const std::string& placement, int64_t width, int64_t height, int64_t permissions,
                               bool shrinkToFit) {
    if (placement.empty()) {
        UlqAdsPlacementEvent e = nativeEvent(placement, UlqAds_Status_LoadFinished);
        e.error = UlqAds_error(2, "Required arguments not specified");
        return send(e);
    }
    bool created;
    {
        // Held while the SDK creates the channel, so its first message finds it.
        std::lock_guard lock(mMapLock);
        std::optional<anzu::Channel> channel = anzu::CreateChannel(placement, width, height, permissions, shrinkToFit);
        created = channel.has_value();
        if (channel) {
            channelIDToPlacementName[channel->id] = placement;
            placementNameToChannelID[placement] = channel->id;
            placementName2channelInfo[placement] = Json{{"renderId", channel->renderId}, {"token", channel->token}};
        }
    }
    // Success sends no event from here; the later texture messages report on the channel. The
    // failure event goes out after the map lock is released, so the delegate may call back into
    // this component.
    if (created) return;
    UlqAdsPlacementEvent e = nativeEvent(placement, UlqAds_Status_LoadFinished);
    e.error = UlqAds_error(2, "Anzu texture instance was not created");
    send(e);
}

// Works for a placement without a channel too: nothing is removed from the SDK, but a named
// placement still gets its ShowFinished event. That event is sent after the map lock is released.
void UlqAdsAnzu::destroyChannel(const std::string& placement) {
    log("Destroying channel: " + placement);
    {
        std::lock_guard lock(mMapLock);
        auto it = placementNameToChannelID.find(placement);
        if (it != placementNameToChannelID.end()) {
            anzu::RemoveChannel(it->second);
            // Erased by id while the iterator is still valid; the name entry it points into goes
            // only afterwards.
            channelIDToPlacementName.erase(it->second);
        }
        if (!placement.empty()) {
            placementNameToChannelID.erase(placement);
            placementName2channelInfo.erase(placement);
        }
    }
    if (!placement.empty()) send(nativeEvent(placement, UlqAds_Status_ShowFinished));
}

void UlqAdsAnzu::setVisibilityScore(const std::string& placement, float screenSum, float planeSum, float minAngle) {
    // The id is copied out so that the SDK is called without the map lock. An unknown placement is
    // ignored.
    std::optional<int64_t> id;
    {
        std::lock_guard lock(mMapLock);
        auto it = placementNameToChannelID.find(placement);
        if (it != placementNameToChannelID.end()) id = it->second;
    }
    if (id) anzu::SetVisibilityScore(*id, screenSum, planeSum, minAngle);
}

void UlqAdsAnzu::getPixelData(const std::string& placement, const UlqAdsPixelCallback& callback) {
    // The wrapper makes an empty callback harmless: the stored function is always callable and
    // checks its target when pixels arrive.
    applyTextureUpdatesToPlacement(placement, [callback](const uint8_t* pixels) {
        if (callback) callback(pixels);
    });
}

// Stores the function as the current pixel receiver and, when there is a render function, asks it
// to draw the placement's texture. There is one receiver for the whole component, so a later call
// replaces the earlier one. An unknown placement returns before anything is stored.
void UlqAdsAnzu::applyTextureUpdatesToPlacement(const std::string& placement, UlqAdsPixelCallback function) {
    std::optional<int64_t> renderId;
    {
        std::lock_guard lock(mMapLock);
        auto it = placementName2channelInfo.find(placement);
        if (it == placementName2channelInfo.end()) return;
        renderId = UlqAds_boundedInteger(it->second.value("renderId", Json()), std::numeric_limits<int64_t>::min(),
                                         std::numeric_limits<int64_t>::max());
    }
    // The map lock is already released, so the two locks are not nested here. This one is
    // recursive because the render function may deliver pixels on this thread, and deliverPixels
    // locks it again.
    std::lock_guard lock(mLock);
    pixelDataCallback = std::move(function);
    if (rendererCallback && renderId) rendererCallback(*renderId);
}

// The callback runs under the lock, so it cannot be replaced by another thread halfway through.
void UlqAdsAnzu::deliverPixels(const uint8_t* pixels) {
    std::lock_guard lock(mLock);
    if (pixelDataCallback) pixelDataCallback(pixels);
}

void UlqAdsAnzu::handleMessage(const Json& message, const std::string& text) {
    // Json::value throws on anything but an object, so other messages are only logged.
    if (!message.is_object()) return log("Unhandled Anzu Message: " + text);
    const Json type = message.value("type", Json());
    const Json subtype = message.value("subtype", Json());
    const Json data = message.value("data", Json());
    const std::string sub = subtype.is_string() ? subtype.get<std::string>() : std::string();
    if (type == "status") {
        if (!subtype.is_string()) return log("*** missing status subtype");
        if (sub == "regulations") return hostkit::log::Write(hostkit::log::Stream::System, text);
        if (sub == "config" || sub == "initialize" || sub == "limits") return;
        if (sub == "uninitialize") return log("Got uninitialize status: " + data.dump());
        if (sub == "error") return log("Got error data: " + data.dump());
        return log("*** unhandled status subtype: " + sub);
    }
    if (type == "placement") {
        if (!subtype.is_string()) return log("*** missing placement subtype");
        if (sub == "impression") return;
        if (sub == "empty") {
            // The channel number may come as a number or as text, for example 7 or "7".
            std::optional<int64_t> channel =
                UlqAds_boundedInteger(data, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
            if (!channel) return log("*** empty channel without a channel number: " + data.dump());
            log("Got empty channel: " + std::to_string(*channel));
            return loadDefaultImage(*channel);
        }
        return log("*** unhandled placement subtype: " + sub);
    }
    if (type == "texture") {
        if (!subtype.is_string()) return log("*** missing texture subtype");
        if (sub == "info") {
            // The texture details arrive as JSON inside a string, so an object given directly
            // counts as invalid. Parsing runs without exceptions and marks bad text as discarded
            // instead.
            Json info = data.is_string() ? Json::parse(data.get<std::string>(), nullptr, false) : Json(Json::value_t::discarded);
            if (info.is_discarded() || !info.is_object()) return log("*** SDK ERROR: invalid json: " + data.dump());
            return onTextureInfo(info);
        }
        if (sub == "init") return;
        if (sub == "complete") return log("Playback Completed");
        return log("*** unhandled texture subtype: " + sub);
    }
    log("Unhandled Anzu Message: " + text);
}

// Records the reported texture details for a known channel, requests its texture update and sends
// a ContentUpdated event. A message without a usable id or token, or for an unknown channel, is
// dropped silently.
void UlqAdsAnzu::onTextureInfo(const Json& info) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    std::optional<int64_t> id = UlqAds_boundedInteger(info.value("id", Json()), kMin, kMax);
    std::optional<int64_t> token = UlqAds_boundedInteger(info.value("token", Json()), kMin, kMax);
    // A missing or out-of-range side does not stop the message; it becomes 0 further down, so a
    // width of 20000 is reported as 0.
    std::optional<int64_t> width = UlqAds_boundedInteger(info.value("width", Json()), 0, kMaxTextureSide);
    std::optional<int64_t> height = UlqAds_boundedInteger(info.value("height", Json()), 0, kMaxTextureSide);
    const Json ratio = info.value("aspectRatio", Json());
    // A ratio that is no number, not finite or of magnitude 1e9 or more becomes 0.
    const float aspectRatio =
        ratio.is_number() && std::isfinite(ratio.get<double>()) && std::fabs(ratio.get<double>()) < 1e9
            ? static_cast<float>(ratio.get<double>())
            : 0.0f;
    if (!id || !token) return;
    std::string placement;
    {
        std::lock_guard lock(mMapLock);
        auto name = channelIDToPlacementName.find(*id);
        if (name == channelIDToPlacementName.end()) return;
        auto entry = placementName2channelInfo.find(name->second);
        if (entry == placementName2channelInfo.end()) return;
        // The token must equal the one stored when the channel was created. A stored token that
        // cannot be read gives none and so never matches.
        if (UlqAds_boundedInteger(entry->second.value("token", Json()), kMin, kMax) != token) return;
        entry->second["width"] = width.value_or(0);
        entry->second["height"] = height.value_or(0);
        entry->second["aspectRatio"] = aspectRatio;
        placement = name->second;
    }
    // Called after the map lock is released, like the delegate below, because either may lead back
    // into code that takes it.
    anzu::RequestTextureUpdate(*id);
    auto texture = std::make_shared<TextureInfo>();
    texture->width = width.value_or(0);
    texture->height = height.value_or(0);
    // A 300 by 250 texture gives 300000. With both sides at the cap of 16384 the result is
    // 1073741824, which still fits a signed 32-bit integer.
    texture->size = texture->width * texture->height * 4;
    texture->aspectRatio = aspectRatio;
    // Captures the placement's name rather than its channel, so the lookup happens at each call
    // and does nothing once the placement is destroyed.
    texture->getPixelData = [placement](const std::function<void(const uint8_t*)>& callback) {
        sharedInstance().getPixelData(placement, callback);
    };
    UlqAdsPlacementEvent e = nativeEvent(placement, UlqAds_Status_ContentUpdated);
    e.textureInfo = texture;
    send(e);
}

// Reports the load as finished with a default-constructed TextureInfo in place of real details. An
// unknown channel still produces the event, with an empty placement name.
void UlqAdsAnzu::loadDefaultImage(int64_t channelId) {
    std::string placement;
    {
        std::lock_guard lock(mMapLock);
        auto it = channelIDToPlacementName.find(channelId);
        if (it != channelIDToPlacementName.end()) placement = it->second;
    }
    UlqAdsPlacementEvent e = UlqAds_placementEvent(UlqAds_AdvertisementType_NativeAd, placement,
                                                   UlqAds_Status_LoadFinished, "");
    e.textureInfo = std::make_shared<TextureInfo>();
    send(e);
    log("Loading default content for placement: " + placement);
}

// The observers are removed and their ids reset, so a later set-up or shutdown does not remove
// them a second time. With the delegate cleared, later events are dropped in send.
void UlqAdsAnzu::shutdown() {
    hostkit::notify::Center& center = hostkit::notify::Center::Default();
    if (mForegroundObserver) center.Remove(*mForegroundObserver);
    if (mBackgroundObserver) center.Remove(*mBackgroundObserver);
    mForegroundObserver.reset();
    mBackgroundObserver.reset();
    anzu::RemoveAllChannels();
    setUlqAdsAnzuDelegate(nullptr);
    log("Anzu shutting down.");
}

void UlqAdsAnzu::suspended() { anzu::Pause(); }
void UlqAdsAnzu::resumed() { anzu::Resume(); }

std::shared_ptr<UlqAdsAnzuDelegate> UlqAdsAnzu::ulqAdsAnzuDelegate() {
    std::lock_guard lock(mDelegateLock);
    // Gives null once the delegate has been destroyed, since only a weak reference is kept here.
    return mDelegate.lock();
}

void UlqAdsAnzu::setUlqAdsAnzuDelegate(const std::shared_ptr<UlqAdsAnzuDelegate>& delegate) {
    std::lock_guard lock(mDelegateLock);
    mDelegate = delegate;
}

} // namespace ulqads
