#pragma once
// The game's way into the ads module: the abstract interface and its
// listener, their records, the facade over the module's object graph and the
// factory functions.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platforms/common/cpp/ios/TaggedValue.h"

#include <nlohmann/json.hpp>

namespace ulqads {

using ValueMap = std::map<std::string, Value>;

struct PlacementEvent {
    struct Error {
        bool isError = false;
        std::string message;
    };
    struct TextureInfo {
        int32_t size = 0;
        int32_t width = 0;
        int32_t height = 0;
        float aspectRatio = 0.0f;
        int32_t textureType = 0;
        // Called with a callback, has the ad component deliver a pointer to
        // the pixel bytes to it; empty when there is no texture.
        std::function<void(const std::function<void(void*)>&)> getPixelData;
    };

    std::string advertisementType;
    std::string placement;
    std::string status;
    Error error;
    TextureInfo textureInfo;
    std::string placementEventId;
};

struct Reward {
    std::string identifier;
    std::string placement;
    std::string advertisementType;
    std::string item;
    int64_t amount = 0;
    std::string placementEventId;
};

struct CustomAction {
    std::string action;
};

class IAdvertisingListener {
public:
    virtual ~IAdvertisingListener() = default;
    virtual void onCustomActionReceived(const CustomAction& action) = 0;
    virtual void onPlacementEvent(const PlacementEvent& event) = 0;
    virtual void onRewardReceived(const Reward& reward) = 0;
};

class IAdvertising {
public:
    virtual ~IAdvertising() = default;
    virtual void setAdvertisingListener(std::shared_ptr<IAdvertisingListener> listener) = 0;
    virtual bool isLoaded(const std::string& advertisementType, const std::string& placement,
                          const ValueMap& extra) const = 0;
    virtual void load(const std::string& advertisementType, const std::string& placement, const ValueMap& extra) = 0;
    virtual void show(const std::string& advertisementType, const std::string& placement, const ValueMap& extra) = 0;
    virtual void onAdvertisementImpression(const std::string& advertisementType, const std::string& identifier,
                                           const ValueMap& extra) = 0;
    virtual void onAdvertisementClick(const std::string& advertisementType, const std::string& identifier,
                                      const ValueMap& extra) = 0;
    virtual void setUserIdentifier(const std::string& identifier, const ValueMap& extra) = 0;
    virtual void discard(const std::string& advertisementType, const std::string& identifier,
                         const ValueMap& extra) = 0;
    virtual void setCustomProperties(const ValueMap& properties) = 0;
    virtual std::shared_ptr<Reward> getReward(const std::string& advertisementType, const std::string& placement) = 0;
};

using ViewControllerGetter = std::function<void*()>;

std::shared_ptr<IAdvertising> createUlqAdsIOS(const std::string& jsonConfig, const ValueMap& runtimeConfig,
                                              ViewControllerGetter viewControllerGetter);
std::shared_ptr<IAdvertising> createUlqAdsIOS(const std::string& jsonConfig, const ValueMap& runtimeConfig,
                                              std::shared_ptr<IAdvertisingListener> listener,
                                              ViewControllerGetter viewControllerGetter);

class UlqAdsObj;

// The map as the module's dictionary: none for an empty map; undefined
// values, empty texts and empty keys are left out.
nlohmann::json UlqAds_toNSDictionary(const ValueMap& map);

// The facade: converts every call and forwards it to the module's queuing
// wrapper; the bridge turns the module's callbacks into listener calls.
class Advertising : public IAdvertising {
public:
    Advertising(const std::string& jsonConfig, const ValueMap& runtimeConfig, ViewControllerGetter getter);
    ~Advertising() override;

    void setAdvertisingListener(std::shared_ptr<IAdvertisingListener> listener) override;
    bool isLoaded(const std::string& advertisementType, const std::string& placement,
                  const ValueMap& extra) const override;
    void load(const std::string& advertisementType, const std::string& placement, const ValueMap& extra) override;
    void show(const std::string& advertisementType, const std::string& placement, const ValueMap& extra) override;
    void onAdvertisementImpression(const std::string& advertisementType, const std::string& identifier,
                                   const ValueMap& extra) override;
    void onAdvertisementClick(const std::string& advertisementType, const std::string& identifier,
                              const ValueMap& extra) override;
    void setUserIdentifier(const std::string& identifier, const ValueMap& extra) override;
    void discard(const std::string& advertisementType, const std::string& identifier, const ValueMap& extra) override;
    void setCustomProperties(const ValueMap& properties) override;
    std::shared_ptr<Reward> getReward(const std::string& advertisementType, const std::string& placement) override;

private:
    std::shared_ptr<UlqAdsObj> mObj;
};

} // namespace ulqads
