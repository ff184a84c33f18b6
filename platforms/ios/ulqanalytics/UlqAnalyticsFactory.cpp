#include "platforms/ios/ulqanalytics/UlqAnalyticsFactory.h"

#include <algorithm>
#include <array>

#include "hostkit/bundle/Bundle.h"
#include "hostkit/crypto/Crypto.h"
#include "hostkit/device/Carrier.h"
#include "hostkit/device/Device.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/locale/Locale.h"
#include "hostkit/log/Redacted.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/NamedClasses.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsEventHandler.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsKeychainStorage.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsPrefs.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsStringStore.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"

namespace ulqanalytics {

namespace {

using Util = UlqAnalyticsConfigUtil;

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

Text upper(const Text& text) { return text ? Text(upper(*text)) : std::nullopt; }

void setIfNotEmpty(Json& runtime, const char* key, const Text& text) { UlqAnalytics_setStringIfNotEmpty(runtime, key, text); }

std::string randomUuid() {
    std::array<uint8_t, 16> bytes{};
    if (!hostkit::crypto::RandomBytes(bytes))
        return "";
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
    const std::string hex = hostkit::crypto::Hex(bytes);
    return upper(hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
                 hex.substr(20));
}

Json parseConfig(const std::string& text) {
    const std::optional<std::string> minified = UlqAnalytics_jsonMinify(text);
    std::optional<Json> parsed = minified ? UlqAnalytics_parseJsonObject(*minified) : std::nullopt;
    return parsed && parsed->is_object() ? *parsed : Json::object();
}

Text wendrelVersion() {
    const std::optional<std::string> folder = hostkit::bundle::PathForResource("Wendrel", "bundle");
    if (!folder)
        return std::nullopt;
    const std::optional<hostkit::fs::Bytes> bytes = hostkit::fs::ReadFile(*folder + "/WendrelInfo.json");
    const std::optional<Json> info =
        bytes ? UlqAnalytics_parseJsonObject(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    return info ? Util::getString(*info, "wendrelVersion") : std::nullopt;
}

} // namespace

bool UlqAnalyticsFactory::isEmptyId(const Text& text) {
    if (!text)
        return true;
    return std::all_of(text->begin(), text->end(), [](char c) { return c == '-' || c == '0'; });
}

Text UlqAnalyticsFactory::getDeviceIdFromStorage(UlqAnalyticsKeychainStorage& keychain, const Text& idfa,
                                                 bool isAdvertisingTrackingEnabled, const Text& idfv, const Text& uuid) {
    const Text stored = keychain.stringForKey("s");
    if (!isEmptyId(stored)) {
        ulqLog("[UA] device ID: (" + hostkit::log::Redacted(*stored) + ", keychain)");
        return stored;
    }
    Text id;
    std::string source;
    const char* vendorPrefix = nullptr;
    const char* uuidPrefix = nullptr;
    if (UlqAnalytics_iOSVersionGreaterThanOrEqualIOS14()) {
        vendorPrefix = "IDFV2-";
        uuidPrefix = "UUID2-";
    } else if (isEmptyId(idfa) || (hostkit::device::FoundationVersion() > 1299 && !isAdvertisingTrackingEnabled)) {
        vendorPrefix = "IDFV-";
        uuidPrefix = "UUID-";
    } else {
        id = idfa;
        source = "idfa";
    }
    if (vendorPrefix) {
        if (!isEmptyId(idfv)) {
            id = vendorPrefix + *idfv;
            source = "idfv";
        } else if (!isEmptyId(uuid)) {
            id = uuidPrefix + *uuid;
            source = "uuid";
        } else {
            source = "none";
        }
    }
    id = upper(id);
    if (id)
        keychain.putString(*id, "s");
    ulqLog("[UA] device ID: (" + (id ? hostkit::log::Redacted(*id) : "(null)") + ", " + source + ")");
    return id;
}

Json UlqAnalyticsFactory::defaultRuntimeConfig() {
    Json runtime = Json::object();
    setIfNotEmpty(runtime, "osVersion", hostkit::device::SystemVersion());
    setIfNotEmpty(runtime, "deviceModel", UlqAnalytics_hardwareString());
    setIfNotEmpty(runtime, "deviceManufacturer", hostkit::device::ModelName());
    if (std::optional<hostkit::device::CarrierInfo> carrier = hostkit::device::Carrier())
        setIfNotEmpty(runtime, "carrierName", carrier->name);
    const std::string idfa = upper(UlqAnalytics_getAdvertisingIdentifier());
    const Text idfv = upper(hostkit::device::IdentifierForVendor());
    setIfNotEmpty(runtime, "idfa", idfa);
    setIfNotEmpty(runtime, "idfv", idfv);
    setIfNotEmpty(runtime, "deviceRAM", UlqAnalytics_physicalMemoryString());
    setIfNotEmpty(runtime, "deviceScreenSize", UlqAnalytics_screenString());
    setIfNotEmpty(runtime, "deviceCPU", UlqAnalytics_cpuString());
    setIfNotEmpty(runtime, "deviceCPUCores", UlqAnalytics_cpuCoresString());
    const Json gpu = UlqAnalytics_gpuData();
    setIfNotEmpty(runtime, "deviceGPU", Util::getString(gpu, "gpu"));
    setIfNotEmpty(runtime, "deviceGPUTexture", Util::getString(gpu, "texture"));
    setIfNotEmpty(runtime, "localeLanguageCode", hostkit::locale::Current().lang);
    const bool authorized = UlqAnalytics_isAppTrackingAuthorized();
    UlqAnalyticsKeychainStorage keychain("com.ulq.ulqanalytics");
    setIfNotEmpty(runtime, "analyticsDeviceIdentifier",
                  getDeviceIdFromStorage(keychain, idfa, authorized, idfv, randomUuid()));
    runtime["sdkVersion"] = kUlqAnalyticsSdkVersion;
    auto info = [](const char* key) -> Text {
        std::optional<hostkit::Value> v = hostkit::bundle::Info(key);
        return v && v->Text() ? Text(*v->Text()) : std::nullopt;
    };
    setIfNotEmpty(runtime, "applicationVersion", info("CFBundleShortVersionString"));
    setIfNotEmpty(runtime, "applicationLongVersion", info("CFBundleVersion"));
    runtime["advertisingTrackingLimited"] = authorized ? 0 : 1;

    const int64_t now = UlqAnalytics_timestamp();
    runtime["applicationFirstLaunch"] = !prefs::has("APP_INSTALLED");
    prefs::setBool("APP_INSTALLED", true);
    if (std::optional<int64_t> marker = prefs::getInteger("SessionIsActive")) {
        runtime["memoryWarningCount"] = *marker;
        prefs::remove("SessionIsActive");
    }
    std::optional<int64_t> install = prefs::getInteger("INSTALL_TIMESTAMP");
    if (!install) {
        install = now;
        prefs::setInteger("INSTALL_TIMESTAMP", now);
    }
    runtime["installTimestamp"] = *install;
    runtime["lastLaunchTimestamp"] = prefs::getInteger("LAST_LAUNCH_TIMESTAMP").value_or(0);
    prefs::setInteger("LAST_LAUNCH_TIMESTAMP", now);
    runtime["launchTimestamp"] = now;
    return runtime;
}

std::shared_ptr<UlqAnalytics> UlqAnalyticsFactory::createUlqAnalytics(const std::string& configText,
                                                                      const Json& hostRuntime) {
    const Json config = parseConfig(configText);
    const std::string configJson = config.dump();
    if (Util::getBoolean(config, "csdk.disabled.ulqAnalytics", false))
        return UlqAnalytics::initDummy();
    UlqAnalyticsStringStore::init();
    Json runtime = defaultRuntimeConfig();
    if (hostRuntime.is_object())
        for (const auto& [key, value] : hostRuntime.items())
            runtime[key] = value;
    std::shared_ptr<UlqAnalyticsEventHandler> handler;
    ulqcentralservices::IUlqEventBus* bus = nullptr;
    if (!Util::getBoolean(config, "csdk.ulqAnalytics.disabled.eventBus", false)) {
        handler = std::make_shared<UlqAnalyticsEventHandler>();
        bus = ulqcentralservices::NamedClasses::instance<ulqcentralservices::UlqEventBusIOS>("UlqEventBusIOS");
    }
    std::shared_ptr<UlqAnalytics> module = UlqAnalytics::initWithConfig(config, runtime, handler);
    if (handler)
        handler->startWithEventBus(bus, module, kUlqAnalyticsSdkVersion, wendrelVersion());
    if (!bus || Util::getBoolean(config, "csdk.ulqAnalytics.disabled.configUpdate", false)) {
        module->internal_initializeFirebase(config);
        return module;
    }
    std::weak_ptr<UlqAnalytics> weak = module;
    auto waiter = std::make_shared<UlqAnalyticsConfigEventHandler>();
    waiter->startWithEventBus(bus, configJson, [weak, config](const std::string& text, const std::string& source) {
        std::shared_ptr<UlqAnalytics> target = weak.lock();
        if (!target)
            return;
        const std::optional<Json> received = UlqAnalytics_parseJsonObject(UlqAnalytics_jsonMinify(text).value_or(""));
        if (received && received->is_object()) {
            ulqLog("Configure UlqAnalytics: source = " + upper(source));
            target->internal_initializeFirebase(*received);
        } else {
            ulqLog("Configure UlqAnalytics: source = APP");
            target->internal_initializeFirebase(config);
        }
    });
    const double seconds = Util::getDouble(config, "csdk.ulqAnalytics.configUpdate.timeoutInSec", 3);
    waiter->requestConfig(static_cast<long long>(seconds * 1000));
    return module;
}

UlqAnalyticsConfigEventHandler::~UlqAnalyticsConfigEventHandler() {
    if (mEventBus && mToken)
        mEventBus->unsubscribeToken(mToken);
}

void UlqAnalyticsConfigEventHandler::startWithEventBus(ulqcentralservices::IUlqEventBus* bus,
                                                       const std::string& defaultConfigText, Callback callback) {
    mEventBus = bus;
    mDefaultConfigText = defaultConfigText;
    mCallback = std::move(callback);
    if (!bus)
        return;
    // The subscription keeps the waiter alive until it has run once.
    std::shared_ptr<UlqAnalyticsConfigEventHandler> self = shared_from_this();
    mToken = bus->subscribeWithToken(
        bus->globalToken(), "@csdk.ulqAnalytics.configGetter", std::vector<std::string>{"#csdk.ulqAnalytics"},
        [self](ulqcentralservices::IUlqEventBus&, const ulqcentralservices::TokenRef&, const std::string&,
               ulqcentralservices::IUlqEvent& event, std::optional<ulqcentralservices::UlqEventError>&) {
            self->handleEvent(event);
        });
}

void UlqAnalyticsConfigEventHandler::requestConfig(long long timeoutMilliseconds) {
    if (!mEventBus)
        return;
    std::shared_ptr<ulqcentralservices::IUlqEvent> event = mEventBus->newEvent();
    event->setChannel("#csdk.ulqAnalytics.evt");
    event->setAction("configRequested");
    event->setData(Json{{"jsonConfig", mDefaultConfigText}});
    mEventBus->publishWithToken(mEventBus->globalToken(), *event);
    if (timeoutMilliseconds > 0) {
        std::weak_ptr<UlqAnalyticsConfigEventHandler> weak = weak_from_this();
        hostkit::dispatch::Main().After(static_cast<uint64_t>(timeoutMilliseconds), [weak] {
            if (std::shared_ptr<UlqAnalyticsConfigEventHandler> self = weak.lock())
                self->initOnce(self->mDefaultConfigText, "app-timeout");
        });
    }
}

void UlqAnalyticsConfigEventHandler::handleEvent(ulqcentralservices::IUlqEvent& event) {
    if (event.channel() != "#csdk.ulqAnalytics" || event.action() != "reconfigure")
        return;
    const Json data = event.data() && event.data()->is_object() ? *event.data() : Json::object();
    const Text text = Util::getString(data, "jsonConfig");
    if (text && !text->empty())
        initOnce(*text, Util::getString(data, "source").value_or(""));
    else
        initOnce(mDefaultConfigText, "app");
}

void UlqAnalyticsConfigEventHandler::initOnce(const std::string& configText, const std::string& source) {
    {
        std::lock_guard lock(mMutex);
        if (mInitialized)
            return;
        mInitialized = true;
    }
    if (mCallback)
        mCallback(configText, source);
    if (mEventBus && mToken)
        mEventBus->unsubscribeToken(mToken);
    mToken.reset();
}

} // namespace ulqanalytics
