#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platforms/common/cpp/ios/TaggedValue.h"
#include "platforms/common/cpp/ios/UlqAdsBridge_iOS.h"
#include "platforms/common/cpp/ios/UlqAnalytics_iOS.h"
#include "platforms/common/ulqcentralservices/src/interfaces.h"

namespace ulqcentralservices {
class Platform;
}

namespace wendrel {

// One module of the hub. Slots 2 and 4 to 7 exist but are never filled.
enum WendrelComponent : int { kAds = 0, kAnalytics = 1, kCentralServices = 3 };

// The hub's custom-property value (kinds: 0 double, 1 integer, 2 boolean, 3 string).
struct ValueTag;
using Value = ulqcommon::TaggedValue<ValueTag>;

enum PrivacySetting : int { kInternalTargetedAds = 0, kUsageSharing = 1 };

struct InitArgs {
    // The JSON configuration text of each module to create.
    std::map<WendrelComponent, std::string> configs;
    // Extra name/value arguments for the central services and analytics.
    std::map<std::string, std::string> customArgs;
    // The application's root view controller, for the modules that present UI.
    std::function<void*()> viewControllerGetter;
    std::shared_ptr<ulqads::IAdvertisingListener> adsListener;
};

// Copies a map of one tagged-value kind into another's, kind by kind;
// entries of a kind the target does not know are dropped.
template <class TargetMap, class SourceMap>
TargetMap convertKeyValueData(const SourceMap& source) {
    using Target = typename TargetMap::mapped_type;
    TargetMap target;
    for (const auto& [key, value] : source) {
        switch (value->type()) {
        case 0: target.emplace(key, Target(value->doubleValue())); break;
        case 1: target.emplace(key, Target(value->intValue())); break;
        case 2: target.emplace(key, Target(value->boolValue())); break;
        case 3: target.emplace(key, Target(value->stringValue())); break;
        default: break;
        }
    }
    return target;
}

// The process-wide owner of the services SDK's modules: central services,
// analytics and ads. Every call comes from the main thread. The modules live
// until the process ends; their threads end as the hub's static is destroyed.
class Wendrel {
public:
    static Wendrel& getInstance();

    // Creates each module that has a configuration, central services first,
    // then analytics, then ads; a module without one keeps its slot as it is.
    void initialize(const InitArgs& args);
    void setUserID(const std::string& id);
    void setPrivacyStatus(PrivacySetting setting, bool value);
    void setCustomProperties(const std::map<std::string, Value>& properties);

    // The modules, null while absent.
    std::shared_ptr<ulqcentralservices::IUlqCentralServices> centralServices() const;
    std::shared_ptr<ulqanalytics::IUlqAnalytics> analytics() const;
    std::shared_ptr<ulqads::IAdvertising> ads() const;
    // The platform object the central services were created over (their
    // consent form is shown through it); null without central services.
    std::shared_ptr<ulqcentralservices::Platform> platform() const { return mPlatform; }

    std::shared_ptr<ulqcentralservices::IUlqCentralServices> createUlqCentralServices(const std::string& config,
                                                                                      const InitArgs& args);
    static std::shared_ptr<ulqanalytics::IUlqAnalytics> createUlqAnalytics(const std::string& config,
                                                                           const InitArgs& args);
    static std::shared_ptr<ulqads::IAdvertising> createUlqAds(const std::string& config, const InitArgs& args);

    // Releases every module as the process end does, so that one test
    // process can create the hub more than once.
    void resetForTesting() { releaseModules(); }

private:
    Wendrel() = default;
    ~Wendrel();
    Wendrel(const Wendrel&) = delete;
    Wendrel& operator=(const Wendrel&) = delete;

    // The slots from the last to the first, then the platform object.
    void releaseModules();
    void releaseAtExit();

    std::array<std::shared_ptr<void>, 8> mSlots;
    std::shared_ptr<ulqcentralservices::Platform> mPlatform;
};

} // namespace wendrel
