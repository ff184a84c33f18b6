#include "game/services/Wendrel.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "hostkit/dispatch/Dispatch.h"
#include "platforms/common/ulqcentralservices/src/factory.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

namespace wendrel {

namespace {

// The longest wait for a released module's last user, and at exit for the
// work the modules left on the dispatch queues.
constexpr uint64_t kReleaseWaitMs = 2000;

} // namespace

Wendrel& Wendrel::getInstance() {
    static Wendrel instance;
    return instance;
}

Wendrel::~Wendrel() { releaseModules(); }

void Wendrel::releaseModules() {
    std::vector<std::weak_ptr<void>> released;
    for (auto slot = mSlots.rbegin(); slot != mSlots.rend(); ++slot) {
        if (*slot != nullptr) released.emplace_back(*slot);
        slot->reset();
    }
    if (mPlatform != nullptr) released.emplace_back(mPlatform);
    mPlatform.reset();
    // A module may still be inside a call on one of the SDK's threads, which
    // holds it for that long; the wait lets that call end, so the module is
    // gone before the caller destroys what the call uses. Bounded: a thread
    // that never lets go delays the exit, it never hangs it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReleaseWaitMs);
    for (const std::weak_ptr<void>& module : released)
        while (!module.expired() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Wendrel::initialize(const InitArgs& args) {
    const auto config = [&](WendrelComponent component) -> const std::string* {
        const auto found = args.configs.find(component);
        return found != args.configs.end() ? &found->second : nullptr;
    };
    if (const std::string* text = config(kCentralServices))
        mSlots[kCentralServices] = createUlqCentralServices(*text, args);
    if (const std::string* text = config(kAnalytics)) mSlots[kAnalytics] = createUlqAnalytics(*text, args);
    mSlots[2].reset();
    if (const std::string* text = config(kAds)) mSlots[kAds] = createUlqAds(*text, args);
    for (int reserved = 4; reserved < 8; ++reserved) mSlots[reserved].reset();
    if (!args.configs.empty()) releaseAtExit();
}

void Wendrel::releaseAtExit() {
    // The modules' threads use process-wide state (preferences, the event
    // bus) that the modules brought into being after the hub. An exit
    // handler registered once the first modules exist runs before that state
    // is destroyed, so the modules are released, and the work they left on
    // the dispatch queues ends, while all they use still exists.
    static const bool registered = std::atexit([] {
        getInstance().releaseModules();
        hostkit::dispatch::WaitForOtherQueues(kReleaseWaitMs);
    }) == 0;
    (void)registered;
}

std::shared_ptr<ulqcentralservices::IUlqCentralServices> Wendrel::centralServices() const {
    return std::static_pointer_cast<ulqcentralservices::IUlqCentralServices>(mSlots[kCentralServices]);
}

std::shared_ptr<ulqanalytics::IUlqAnalytics> Wendrel::analytics() const {
    return std::static_pointer_cast<ulqanalytics::IUlqAnalytics>(mSlots[kAnalytics]);
}

std::shared_ptr<ulqads::IAdvertising> Wendrel::ads() const {
    return std::static_pointer_cast<ulqads::IAdvertising>(mSlots[kAds]);
}

void Wendrel::setUserID(const std::string& id) {
    if (auto services = centralServices()) services->setUserID(id);
    if (auto module = analytics()) module->setUserID(id);
}

void Wendrel::setPrivacyStatus(PrivacySetting setting, bool value) {
    const char* key = setting == kInternalTargetedAds ? "internalTargetedAds"
                      : setting == kUsageSharing      ? "usageSharing"
                                                      : nullptr;
    if (key == nullptr) return;
    setCustomProperties({{key, Value(value)}});
}

void Wendrel::setCustomProperties(const std::map<std::string, Value>& properties) {
    if (auto module = analytics()) module->setCustomProperties(convertKeyValueData<ulqanalytics::ValueMap>(properties));
    if (auto module = ads()) module->setCustomProperties(convertKeyValueData<ulqads::ValueMap>(properties));
}

std::shared_ptr<ulqcentralservices::IUlqCentralServices> Wendrel::createUlqCentralServices(const std::string& config,
                                                                                           const InitArgs& args) {
    std::function<void*()> getter = args.viewControllerGetter;
    mPlatform = ulqcentralservices::createPlatformIOS(getter);
    return ulqcentralservices::createUlqCentralServices(mPlatform, ulqcentralservices::EnvConfig(), config,
                                                        args.customArgs);
}

std::shared_ptr<ulqanalytics::IUlqAnalytics> Wendrel::createUlqAnalytics(const std::string& config,
                                                                         const InitArgs& args) {
    ulqanalytics::ValueMap runtime;
    for (const auto& [key, value] : args.customArgs) runtime.emplace(key, ulqanalytics::Value(value));
    return ulqanalytics::createUlqAnalyticsIOS(config, runtime);
}

std::shared_ptr<ulqads::IAdvertising> Wendrel::createUlqAds(const std::string& config, const InitArgs& args) {
    return ulqads::createUlqAdsIOS(config, ulqads::ValueMap(), args.adsListener, args.viewControllerGetter);
}

} // namespace wendrel
