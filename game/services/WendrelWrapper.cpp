/*
 * Connects the game to the SDK hub through one process-wide wrapper. CreateInstance notes the
 * calling thread, reads the configuration texts and initializes the hub before it publishes the
 * wrapper. The other methods ask the hub for a module at each call and do without it when the hub
 * returns null. A consent flow goes to the central services with a new callback or, without them,
 * ends in a posted restrictive default.
 */
#include "game/services/WendrelWrapper.h"

#include <fstream>
#include <iterator>
#include <thread>

#include "framework/online/MetricsAnalytics.h"
#include "framework/platform/ios/IFileDriver.h"
#include "game/services/AdvertisingListener.h"
#include "game/services/ConsentCallback.h"
#include "game/services/RootViewController.h"
#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"
#include "platforms/common/ulqcentralservices/src/pim.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UlqConsentUI.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

namespace Ostrel {

namespace {

std::unique_ptr<WendrelWrapper> gWrapper;
// Starts as the thread that runs static initialization, so IsMainThread has an answer even before
// CreateInstance sets it again.
std::thread::id gMainThread = std::this_thread::get_id();

constexpr const char* kAnalyticsConfig = "UlqAnalyticsIOSConfigProd.json";
constexpr const char* kCentralServicesConfig = "UlqCentralServicesIOSConfigProd.json";
constexpr const char* kAdsConfig = "UlqAdsIOSConfigProd.json";

} // namespace

WendrelWrapper::WendrelWrapper() {
    // The hook is in place before the modules exist; LogEvent drops what arrives until analytics
    // is there. A report carries just a name and parameters, so the three texts are empty and both
    // numbers are 0.
    Vilo::SetMetricsEventHook([this](const std::string& name, const Vilo::MetricsEventParameters& parameters) {
        LogEvent(name, "", "", "", 0, 0, parameters);
    });
}

// The hook holds a plain pointer to this wrapper, so it must be gone before the object is.
WendrelWrapper::~WendrelWrapper() { Vilo::SetMetricsEventHook(nullptr); }

WendrelWrapper* WendrelWrapper::CreateInstance() {
    if (gWrapper != nullptr) return gWrapper.get();
    gMainThread = std::this_thread::get_id();
    auto wrapper = std::make_unique<WendrelWrapper>();
    wrapper->InitWendrel();
    // Published after InitWendrel, so GetInstance still returns null to code that runs while the
    // modules are being created. After DestroyInstance, another CreateInstance reads the files and
    // initializes the hub again.
    gWrapper = std::move(wrapper);
    return gWrapper.get();
}

void WendrelWrapper::DestroyInstance() { gWrapper.reset(); }

WendrelWrapper* WendrelWrapper::GetInstance() { return gWrapper.get(); }

bool WendrelWrapper::IsMainThread() { return std::this_thread::get_id() == gMainThread; }

std::string WendrelWrapper::LoadJsonConfigFile(const std::string& name) {
    const std::string folder = Vilo::gFileDriver != nullptr ? Vilo::gFileDriver->GetLoadDataPath() : std::string();
    // No separator is added, so the driver's path must end with one: "data/" and "a.json" give
    // "data/a.json". Without a file driver the name alone is used, relative to the working
    // directory.
    const std::string path = folder + name;
    std::ifstream in(path);
    // A stream that failed to open is at its end at once, so a missing file and an empty one both
    // give an empty text, and InitWendrel skips both.
    const std::string text(std::istreambuf_iterator<char>(in), {});
    hostkit::log::Write(hostkit::log::Stream::Out,
                        "[WendrelWrapper]:  " + path + " =  " + std::to_string(text.size()) + " bytes\n",
                        hostkit::log::Level::Info);
    return text;
}

void WendrelWrapper::InitWendrel() {
    wendrel::InitArgs args;
    // A module whose file is missing is not created: an empty text would
    // give central services whose do-nothing consent grants everything at
    // once, where the game must report the restrictive default instead.
    const std::pair<wendrel::WendrelComponent, const char*> files[] = {
        {wendrel::kAnalytics, kAnalyticsConfig},
        {wendrel::kCentralServices, kCentralServicesConfig},
        {wendrel::kAds, kAdsConfig},
    };
    // This order decides just the order of reading; the hub looks each component up in the map and
    // creates the modules in its own order.
    for (const auto& [component, file] : files) {
        std::string text = LoadJsonConfigFile(file);
        if (!text.empty()) args.configs.emplace(component, std::move(text));
    }
    // The controller is looked up each time a module asks, so one that is replaced after startup
    // is still found.
    args.viewControllerGetter = [] { return static_cast<void*>(Vilo::GetRootViewController()); };
    args.adsListener = std::make_shared<AdvertisingListener>();
    wendrel::Wendrel::getInstance().initialize(args);
}

void WendrelWrapper::ShowConsentFlow() { ShowFlow("launch"); }

void WendrelWrapper::ShowSettingsConsentFlow() { ShowFlow("settings"); }

void WendrelWrapper::ShowFlow(const std::string& where) {
    // The local shared pointer keeps the module alive while its consent reference is in use.
    if (auto services = wendrel::Wendrel::getInstance().centralServices()) {
        ulqcentralservices::IConsent& consent = services->consent();
        // Callback and flag are both set before show, so an answer that comes during that call
        // finds its receiver and IsConsentFlowUnderWay already counts the flow as started.
        consent.setCallback(std::make_shared<ConsentCallback>());
        mConsentFlowStarted = true;
        consent.show(where);
        return;
    }
    // No central services: nothing can answer, so the game goes on with the
    // restrictive default once the caller has returned.
    hostkit::runloop::RunLoop::Main().Post([] { ReportRestrictiveConsent(); });
}

// The flag alone is not enough, as it is set when the form starts to show; the controller must
// also be presented. A null platform, or one of another type, fails the cast and gives false.
bool WendrelWrapper::IsConsentFormOpen() const {
    if (!mConsentFormOpen.load(std::memory_order_acquire)) return false;
    const auto platform =
        std::dynamic_pointer_cast<ulqcentralservices::IOSPlatform>(wendrel::Wendrel::getInstance().platform());
    const auto form = platform ? platform->consentUI()->view() : nullptr;
    return form && form->controller() && form->controller()->presented();
}

bool WendrelWrapper::ConsentKeepsABirthMonth() const {
    const std::shared_ptr<ulqcentralservices::Platform> platform = wendrel::Wendrel::getInstance().platform();
    if (platform == nullptr) return false;
    std::map<std::string, std::string> stored;
    platform->readProperties(ulqcentralservices::PAGEGATE, {ulqcentralservices::PROP_AGE}, stored);
    const auto age = stored.find(ulqcentralservices::PROP_AGE);
    using ulqcentralservices::PIM;
    // A stored age property is not proof by itself: the birth month must also be readable from it,
    // otherwise the age counts as unknown.
    return age != stored.end() && PIM::readBirthMonth(PIM::storedBirthMonth(age->second)).has_value();
}

void WendrelWrapper::SetPrivacyStatus(wendrel::PrivacySetting setting, bool value) {
    wendrel::Wendrel::getInstance().setPrivacyStatus(setting, value);
}

// False can mean no analytics module, no such property or a stored false; the caller cannot tell
// them apart.
bool WendrelWrapper::GetCustomProperty(const std::string& key) const {
    auto analytics = wendrel::Wendrel::getInstance().analytics();
    if (analytics == nullptr) return false;
    const ulqanalytics::ValueMap properties = analytics->getCustomProperties();
    const auto found = properties.find(key);
    return found != properties.end() && found->second->boolValue();
}

void WendrelWrapper::SetUserId(const std::string& userId) {
    // Kept even when no module exists to receive it. The hub passes the id to central services and
    // analytics, not to ads.
    mUserId = userId;
    wendrel::Wendrel::getInstance().setUserID(userId);
}

void WendrelWrapper::LogEvent(const std::string& name, const std::string& st1, const std::string& st2,
                              const std::string& st3, long long v, long long l,
                              const std::map<std::string, ulqanalytics::Value>& parameters) {
    // Without analytics the event is dropped, not queued for later.
    if (auto analytics = wendrel::Wendrel::getInstance().analytics())
        analytics->logEvent(name, st1, st2, st3, v, l, parameters);
}

void WendrelWrapper::LogInAppPurchaseInUSD(double price, const char* a, const char* b) {
    if (auto analytics = wendrel::Wendrel::getInstance().analytics())
        analytics->logInAppPurchaseInUSD(price, b ? b : "", a ? a : "", "buy", "store", 0, 0, 0, {});
}

} // namespace Ostrel
