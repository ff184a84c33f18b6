/*
 * Puts a queuing ads module behind the Advertising interface and carries its events back to the
 * game. On the way down, a call copies the module pointer out of the shared UlqAdsObj, turns its
 * value map into JSON and forwards both type and placement unchanged. On the way up, the same
 * UlqAdsObj acts as the module's delegate, rebuilds each event in the listener's own structs and
 * passes it on. One mutex guards the module and listener pointers, which are swapped while the
 * object is in use. Events that arrive while no listener is set are dropped, not stored.
 */
#include "platforms/common/cpp/ios/UlqAdsBridge_iOS.h"

#include "platforms/ios/ulqads/Implementation/UlqAdsQueuingAdvertising.h"
#include "platforms/ios/ulqads/QoPlacementEventId.h"
#include "platforms/ios/ulqads/UlqAdsFactory.h"

#include <mutex>
#include <utility>

namespace ulqads {
namespace {

// Empty text becomes nullopt, so the module sees a missing value where the caller passed "".
std::optional<std::string> toNSString(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// Saturates where a plain cast would wrap: 3000000000 becomes 2147483647, not a negative size.
int32_t clampToInt32(int64_t value) {
    if (value < INT32_MIN) return INT32_MIN;
    if (value > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

// An empty map gives a null Json, while a map whose entries are all skipped gives an empty object.
// For example {"a": 1, "b": ""} becomes {"a": 1}, and {"b": ""} alone becomes {}.
Json UlqAds_toNSDictionary(const ValueMap& map) {
    if (map.empty()) return Json();
    Json dictionary = Json::object();
    for (const auto& [key, value] : map) {
        if (key.empty()) continue;
        // The case numbers are those returned by type() in the TaggedValue kinds, so a kind added
        // or renumbered there must be matched here. Undefined, 4, falls to the default and its key
        // is left out.
        switch (value->type()) {
        case 0: dictionary[key] = value->doubleValue(); break;
        case 1: dictionary[key] = static_cast<int64_t>(value->intValue()); break;
        case 2: dictionary[key] = value->boolValue(); break;
        case 3:
            if (!value->stringValue().empty()) dictionary[key] = value->stringValue();
            break;
        default: break;
        }
    }
    return dictionary;
}

// Receives the module's callbacks and hands them to the game's listener.
class UlqAdsObj : public UlqAdsAdvertisingDelegate {
public:
    std::shared_ptr<UlqAdsQueuingAdvertising> ads() const {
        std::lock_guard lock(mLock);
        return mAds;
    }
    // The module given up ends after the lock is released: its managers take
    // their own locks as they end, and they call back into this object under
    // them.
    void setAds(std::shared_ptr<UlqAdsQueuingAdvertising> ads) {
        // Declared before the lock on purpose: locals are destroyed in reverse order, so the mutex
        // is released first and the old module's last reference may go only after that. Swapping
        // these two lines would run its destructor under mLock, and a callback from it would
        // deadlock in listener().
        std::shared_ptr<UlqAdsQueuingAdvertising> previous;
        std::lock_guard lock(mLock);
        previous = std::exchange(mAds, std::move(ads));
    }
    std::shared_ptr<IAdvertisingListener> listener() const {
        std::lock_guard lock(mLock);
        return mListener;
    }
    void setListener(std::shared_ptr<IAdvertisingListener> listener) {
        std::lock_guard lock(mLock);
        mListener = std::move(listener);
    }

    void onPlacementEvent(const UlqAdsPlacementEvent& platformEvent) override {
        // The local copy keeps the listener alive through the callback even if another thread
        // replaces it, and since the lock is already released the listener may call
        // setAdvertisingListener from inside.
        std::shared_ptr<IAdvertisingListener> target = listener();
        if (!target) return;
        PlacementEvent event;
        event.advertisementType = platformEvent.advertisementType;
        event.placement = platformEvent.placement;
        event.status = platformEvent.status;
        if (platformEvent.error) {
            event.error.isError = true;
            event.error.message = platformEvent.error->localizedDescription();
        }
        std::shared_ptr<const TextureInfo> texture = platformEvent.textureInfo;
        // Texture fields are filled only for a content update that can supply pixels; any other
        // event leaves textureInfo as constructed.
        if (event.status == UlqAds_Status_ContentUpdated && texture && texture->getPixelData) {
            // Capturing the shared pointer keeps the platform texture alive for as long as any
            // copy of the event holds this function, so pixels can be asked for after the callback
            // returns. The const is cast away only to fit the listener's void* signature.
            event.textureInfo.getPixelData = [texture](const std::function<void(void*)>& callback) {
                texture->getPixelData([callback](const uint8_t* pixels) {
                    if (callback) callback(const_cast<uint8_t*>(pixels));
                });
            };
            event.textureInfo.width = clampToInt32(texture->width);
            event.textureInfo.height = clampToInt32(texture->height);
            event.textureInfo.size = clampToInt32(texture->size);
            event.textureInfo.textureType = 1;
            event.textureInfo.aspectRatio = static_cast<float>(texture->aspectRatio);
        }
        event.placementEventId =
            QoPlacementEventId::trackIDFor(event.advertisementType, event.placement, event.status);
        target->onPlacementEvent(event);
    }

    void onRewardReceived(const UlqAdsReward& platformReward) override {
        std::shared_ptr<IAdvertisingListener> target = listener();
        if (!target) return;
        // The last field ties the reward to the id QoPlacementEventId holds as last shown for the
        // same type and placement.
        Reward reward{platformReward.identifier, platformReward.placement, platformReward.advertisementType,
                      platformReward.item, platformReward.amount,
                      QoPlacementEventId::getLastShownIDFor(platformReward.advertisementType, platformReward.placement)};
        target->onRewardReceived(reward);
    }

    void onCustomActionReceived(const UlqAdsCustomAction& platformAction) override {
        if (std::shared_ptr<IAdvertisingListener> target = listener()) target->onCustomActionReceived({platformAction.action});
    }

private:
    // Mutable so that the const getters can lock it; guards both pointers below.
    mutable std::mutex mLock;
    std::shared_ptr<UlqAdsQueuingAdvertising> mAds;
    std::shared_ptr<IAdvertisingListener> mListener;
};

Advertising::Advertising(const std::string& jsonConfig, const ValueMap& runtimeConfig, ViewControllerGetter getter) {
    UlqAdsFactory factory;
    mObj = std::make_shared<UlqAdsObj>();
    // The wrapper can always be called: an empty getter yields a null view controller instead of
    // throwing std::bad_function_call.
    UlqAdsFactory::ViewControllerGetter platformGetter = [getter = std::move(getter)]() -> void* {
        return getter ? getter() : nullptr;
    };
    std::shared_ptr<UlqAdsQueuingAdvertising> ads =
        factory.createAdvertising(std::move(platformGetter), toNSString(jsonConfig), UlqAds_toNSDictionary(runtimeConfig));
    // The module is stored before it gets its delegate, so a callback that reaches this object
    // already finds ads() set.
    mObj->setAds(ads);
    ads->setDelegate(mObj);
    QoPlacementEventId::reset();
}

// The advertising holds the delegate while its calls wait for a
// configuration; one that never comes would keep the two alive in a cycle.
Advertising::~Advertising() { mObj->setAds(nullptr); }

void Advertising::setAdvertisingListener(std::shared_ptr<IAdvertisingListener> listener) {
    mObj->setListener(std::move(listener));
}

// The pointer returned by ads() is a temporary that lives to the end of the statement, so the
// module outlasts the call without mLock being held. The other forwarding methods rely on the same
// thing.
bool Advertising::isLoaded(const std::string& type, const std::string& placement, const ValueMap& extra) const {
    return mObj->ads()->isLoaded(type, placement, UlqAds_toNSDictionary(extra));
}

void Advertising::load(const std::string& type, const std::string& placement, const ValueMap& extra) {
    mObj->ads()->load(type, placement, UlqAds_toNSDictionary(extra));
}

void Advertising::show(const std::string& type, const std::string& placement, const ValueMap& extra) {
    mObj->ads()->show(type, placement, UlqAds_toNSDictionary(extra));
}

void Advertising::onAdvertisementImpression(const std::string& type, const std::string& identifier,
                                            const ValueMap& extra) {
    mObj->ads()->onAdvertisementImpression(type, identifier, UlqAds_toNSDictionary(extra));
}

void Advertising::onAdvertisementClick(const std::string& type, const std::string& identifier, const ValueMap& extra) {
    mObj->ads()->onAdvertisementClick(type, identifier, UlqAds_toNSDictionary(extra));
}

void Advertising::setUserIdentifier(const std::string& identifier, const ValueMap& extra) {
    // An empty identifier is passed on as nullopt, not as an empty string.
    mObj->ads()->setUserIdentifier(toNSString(identifier), UlqAds_toNSDictionary(extra));
}

void Advertising::discard(const std::string& type, const std::string& identifier, const ValueMap& extra) {
    mObj->ads()->discard(type, identifier, UlqAds_toNSDictionary(extra));
}

void Advertising::setCustomProperties(const ValueMap& properties) {
    mObj->ads()->setCustomProperties(UlqAds_toNSDictionary(properties));
}

// Returns null when the module has no reward for the placement. Unlike the reward given to
// onRewardReceived, this one carries an empty string in its last field, so it can't be matched to
// a shown event by id.
std::shared_ptr<Reward> Advertising::getReward(const std::string& type, const std::string& placement) {
    std::optional<UlqAdsReward> reward = mObj->ads()->getReward(type, placement);
    if (!reward) return nullptr;
    return std::make_shared<Reward>(
        Reward{reward->identifier, reward->placement, reward->advertisementType, reward->item, reward->amount, ""});
}

std::shared_ptr<IAdvertising> createUlqAdsIOS(const std::string& jsonConfig, const ValueMap& runtimeConfig,
                                              ViewControllerGetter viewControllerGetter) {
    return std::make_shared<Advertising>(jsonConfig, runtimeConfig, std::move(viewControllerGetter));
}

std::shared_ptr<IAdvertising> createUlqAdsIOS(const std::string& jsonConfig, const ValueMap& runtimeConfig,
                                              std::shared_ptr<IAdvertisingListener> listener,
                                              ViewControllerGetter viewControllerGetter) {
    std::shared_ptr<IAdvertising> ads = createUlqAdsIOS(jsonConfig, runtimeConfig, std::move(viewControllerGetter));
    // The listener is attached once construction is complete, so an event raised during
    // construction doesn't reach it.
    ads->setAdvertisingListener(std::move(listener));
    return ads;
}

} // namespace ulqads
