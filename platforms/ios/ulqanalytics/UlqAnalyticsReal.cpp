#include "platforms/ios/ulqanalytics/UlqAnalyticsReal.h"

#include <algorithm>

#include "hostkit/bundle/Bundle.h"
#include "hostkit/crypto/Crypto.h"
#include "hostkit/device/Device.h"
#include "hostkit/log/Redacted.h"
#include "hostkit/net/Net.h"
#include "hostkit/settings/SettingsJson.h"
#include "platforms/ios/ulqanalytics/UlqAWSCognito.h"
#include "platforms/ios/ulqanalytics/UlqAWSKinesis.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsCacheService.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsEventHandler.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsKeychainStorage.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsPrefs.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsStringStore.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"
#include "platforms/ios/ulqanalytics/UlqFirebase.h"
#include "platforms/ios/ulqanalytics/UlqPerformance.h"
#include "platforms/ios/ulqanalytics/network/UlqNetworkUtil.h"

namespace ulqanalytics {

namespace {

using Util = UlqAnalyticsConfigUtil;

std::string setting(const std::string& key) { return hostkit::settings::Get("ulqanalytics.defaults." + key, ""); }

// Escapes every byte outside the unreserved set, so an outside value can
// add neither a parameter nor a path segment.
std::string escape(const std::string& text) { return hostkit::net::PercentEncode(text); }

Text upperUuid(Text text) {
    if (text)
        std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string randomUuid() {
    std::array<uint8_t, 16> bytes{};
    hostkit::crypto::RandomBytes(bytes);
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
    std::string hex = hostkit::crypto::Hex(bytes);
    hex = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
          hex.substr(20);
    return *upperUuid(hex);
}

} // namespace

Json UlqAnalyticsGeoLocation::toDictionary() const {
    return Json{{"ipAddress", ipAddress.value_or("")}, {"countryCode", countryCode.value_or("")}};
}

std::shared_ptr<UlqAnalytics> UlqAnalytics::initWithConfig(const Json& config, const Json& runtimeConfig,
                                                           std::shared_ptr<UlqAnalyticsEventHandler> eventHandler) {
    return UlqAnalyticsReal::create(config, runtimeConfig, std::move(eventHandler));
}

std::shared_ptr<UlqAnalytics> UlqAnalytics::initDummy() { return std::make_shared<UlqAnalytics>(); }

std::shared_ptr<UlqAnalyticsReal> UlqAnalyticsReal::create(const Json& config, const Json& runtimeConfig,
                                                           std::shared_ptr<UlqAnalyticsEventHandler> eventHandler) {
    std::shared_ptr<UlqAnalyticsReal> module(new UlqAnalyticsReal());
    module->init(config, runtimeConfig, std::move(eventHandler));
    return module;
}

void UlqAnalyticsReal::init(const Json& config, const Json& runtime,
                            std::shared_ptr<UlqAnalyticsEventHandler> handler) {
    // 1.
    mAnalyticsApplicationName =
        Util::getString(config, "csdk.ulqAnalytics.ulqAnalytics.applicationName").value_or("");
    mSessionLimitForOrphanEvent =
        static_cast<long>(Util::getDouble(config, "csdk.ulqAnalytics.ulqAnalytics.sessionLimitOrphanEvent", 3));
    const bool devBuild = UlqAnalytics_configIsDevelopmentBuild(config);
    mAnalyticsEnvironment = UlqAnalytics_configGetAnalyticsEnvironment(config);
    const std::string streams =
        mAnalyticsEnvironment == "QA" || (devBuild && mAnalyticsEnvironment != "PROD") ? "qa." : "prod.";
    mAnalyticsDeviceIdentifier = Util::getString(runtime, "analyticsDeviceIdentifier").value_or("");
    if (std::optional<Json> critical = Util::getArray(config, "csdk.ulqAnalytics.ulqAnalytics.criticalEvents"))
        for (const Json& name : *critical)
            if (name.is_string())
                mCriticalEvents.push_back(name.get<std::string>());
    // 2.
    const std::string geoEndpoint =
        Util::getString(config, "csdk.ulqAnalytics.endpoint.geoPublish", setting("geoEndpoint")).value_or("");
    const std::string mainStream =
        Util::getString(config, "csdk.ulqAnalytics.amazonAws.kinesis.streamName", setting(streams + "streamName"))
            .value_or("");
    const long long storageMB = Util::getLongLong(config, "csdk.ulqAnalytics.amazonAws.kinesis.maxStorageSizeInMB", 5);
    const std::string sessionEndpoint =
        Util::getString(config, "csdk.ulqAnalytics.endpoint.sessionID", setting("sessionEndpoint")).value_or("");
    // 3.
    mCognito = std::make_unique<UlqAWSCognito>(config);
    mKinesis = UlqAWSKinesis::create();
    // 4.
    mPpsStreamName = Util::getString(config, "csdk.ulqAnalytics.playerProfileService.kinesisStreamName",
                                     setting(streams + "ppsStreamName"))
                         .value_or("");
    mPpsAppName = Util::getString(config, "csdk.ulqAnalytics.playerProfileService.applicationId").value_or("");
    mMarketplace = Util::getString(config, "csdk.ulqAnalytics.playerProfileService.marketplace", "Apple").value_or("");
    mPpsEnvironment =
        Util::getString(config, "csdk.ulqAnalytics.playerProfileService.environment", "PROD").value_or("");
    mSendKestrumMTU = !Util::getBoolean(config, "csdk.ulqAnalytics.disabled.sendKestrumMTU", false);
    if (!Util::getBoolean(config, "csdk.ulqAnalytics.disabled.playerProfileService", false) &&
        !mPpsStreamName.empty() && !mPpsAppName.empty() && !mMarketplace.empty())
        mPpsRecorder = mKinesis;
    mUlqIDStreamName =
        Util::getString(config, "csdk.ulqAnalytics.ulqID.kinesisStreamName", setting(streams + "ulqIDStreamName"))
            .value_or("");
    if (!Util::getBoolean(config, "csdk.ulqAnalytics.disabled.ulqID", true) && !mUlqIDStreamName.empty())
        mUlqIDRecorder = mKinesis;
    // 5.
    mOutputs = std::make_shared<UlqAnalyticsOutputsImpl>(mKinesis, mainStream);
    mLogic = std::make_shared<UlqAnalyticsLogic>(config, runtime, mOutputs);
    mOutputs->setLogic(mLogic);
    mOutputs->setMaxStorageSize(static_cast<uint64_t>(std::max<long long>(storageMB, 0)) * 1048576ull);
    // 6.
    mKeychainStorage = std::make_unique<UlqAnalyticsKeychainStorage>("com.ulq.ulqanalytics");
    // 7.
    establishRevID(config);
    // 8.
    mLogic->startWithTimestamp(UlqAnalytics_timestamp());
    // The handler and the cache service are in place before the first
    // requests go out: their answers reach both from other threads.
    mEventHandler = std::move(handler);
    mCacheService = UlqAnalyticsCacheService::create(config);
    // 9.
    requestGeo(geoEndpoint);
    mSessionIDURL = sessionEndpoint + "/v1/sessions/games/" + escape(mPpsAppName) + "/devices/" +
                    escape(mAnalyticsDeviceIdentifier);
    mAppPaused = false;
    startSessionIDTimer();
    // 10.
    mRuntimeConfig = runtime;
    // 11.
    updateStandardPPSValues(runtime, mLogic->userIdentifier(), true);
    if (UlqAnalytics_iOSVersionGreaterThanOrEqualIOS14())
        logATTStatusToKestrum();
    // 12.
    std::weak_ptr<UlqAnalytics> weak = weak_from_this();
    auto observe = [&](const char* name, void (UlqAnalyticsReal::*handlerFn)()) {
        return hostkit::notify::Center::Default().Observe(name, nullptr, [weak, handlerFn](const hostkit::notify::Note&) {
            if (auto self = std::static_pointer_cast<UlqAnalyticsReal>(weak.lock()))
                ((*self).*handlerFn)();
        });
    };
    mObservers.push_back(observe(hostkit::notify::kWillEnterForeground, &UlqAnalyticsReal::resumed));
    mObservers.push_back(observe(hostkit::notify::kDidEnterBackground, &UlqAnalyticsReal::suspended));
    mObservers.push_back(observe(kUlqMemoryWarningNotification, &UlqAnalyticsReal::memoryWarningReceived));
    mProductsObserver = hostkit::notify::Center::Default().Observe(
        kUlqProductsResponseNotification, nullptr, [weak](const hostkit::notify::Note& note) {
            if (auto self = std::static_pointer_cast<UlqAnalyticsReal>(weak.lock()))
                self->productsValidated(note);
        });
    // 13.
    mUlqFirebase = UlqFirebase::create();
    // 14.
    const bool firstLaunch = Util::getBoolean(runtime, "applicationFirstLaunch", false);
    const Text previousVersion = prefs::getText("previousVersion");
    const Text version = Util::getString(runtime, "applicationVersion");
    const bool versionChanged = previousVersion && version && *previousVersion != *version;
    if (version)
        prefs::setText("previousVersion", *version);
    // 15.
    mUsageSharing = prefs::getText("usageSharing") != "false";
    mInternalTargetedAds = prefs::getText("internalTargetedAds") != "false";
    mShortcircuitQoTargetedMarketing = false;
    // 16.
    if (UlqPerformance::shouldSample(config))
        mUlqPerformance = UlqPerformance::create(config, mLogic, firstLaunch, versionChanged);
}

UlqAnalyticsReal::~UlqAnalyticsReal() {
    ulqLog("[UA] UlqAnalytics dealloc");
    for (hostkit::notify::Token token : mObservers)
        hostkit::notify::Center::Default().Remove(token);
    if (mProductsObserver)
        hostkit::notify::Center::Default().Remove(mProductsObserver);
    if (mLogic)
        mLogic->stopWithTimestamp(UlqAnalytics_timestamp(), true);
    stopSessionIDTimer();
    UlqAnalyticsStringStore::destroy();
    mUlqFirebase.reset();
    mUlqPerformance.reset();
    if (mCacheService)
        mCacheService->destroy();
    mCacheService.reset();
}

// ---- Custom events, user id, privacy, revenue -------------------------------------------------

void UlqAnalyticsReal::logEventWithN(const Text& n, const Text& st1, const Text& st2, const Text& st3, long long v,
                                     long long l, const std::optional<Json>& data) {
    if (!mUsageSharing &&
        (!n || std::find(mCriticalEvents.begin(), mCriticalEvents.end(), *n) == mCriticalEvents.end()))
        return;
    mLogic->logEventWithTimestamp(UlqAnalytics_timestamp(), n, st1, st2, st3, v, l, UlqAnalyticsLogic::kSourceCustom,
                                  data);
}

void UlqAnalyticsReal::internal_logEventWithN(const Text& n, const Text& st1, const Text& st2, const Text& st3,
                                              const UlqEventValue& v, std::optional<long long> l,
                                              const std::optional<Json>& data) {
    mLogic->logEventWithTimestamp(UlqAnalytics_timestamp(), n, st1, st2, st3, v, l, UlqAnalyticsLogic::kSourceStandard,
                                  data);
}

void UlqAnalyticsReal::logSDKEvent(const std::string& st1, const std::string& st2, const std::optional<Json>& data) {
    internal_logEventWithN(std::nullopt, st1, st2, std::nullopt, 0LL, 0LL, data);
}

void UlqAnalyticsReal::setUserIdentifier(const Text& id) {
    const Text old = mLogic->userIdentifier();
    if (id && old && *id == *old)
        return;
    mLogic->setUserIdentifier(id);
    if (mEventHandler)
        mEventHandler->onUpdateUserIdentifier(id, old);
    updateStandardPPSValues(mRuntimeConfig, id, false);
    sendDataToCacheService();
}

void UlqAnalyticsReal::setCustomProperties(const std::optional<Json>& properties) {
    if (!properties || !properties->is_object())
        return;
    if (properties->contains("usageSharing")) {
        const bool value = Util::getBoolean(*properties, "usageSharing", true);
        mUsageSharing = value;
        prefs::setText("usageSharing", value ? "true" : "false");
        logSDKEvent("PRIVACY", value ? "USAGE_SHARING_ENABLED" : "USAGE_SHARING_DISABLED", std::nullopt);
    }
    if (properties->contains("internalTargetedAds")) {
        if (mShortcircuitQoTargetedMarketing) {
            ulqLog("[UA] Underage and teen users can't change this setting.");
            return;
        }
        const Text previous = prefs::getText("internalTargetedAds");
        const bool value = Util::getBoolean(*properties, "internalTargetedAds", true);
        mInternalTargetedAds = value;
        const std::string text = value ? "true" : "false";
        prefs::setText("internalTargetedAds", text);
        sendPSValue("internalTargetedAds", text, "bool", "upsert", true, std::nullopt);
        logSDKEvent("PRIVACY", value ? "INTERNAL_TARGETED_ADS_ENABLED" : "INTERNAL_TARGETED_ADS_DISABLED",
                    std::nullopt);
        if (previous && (*previous == "true") != value && mEventHandler)
            mEventHandler->internalTargetedAdsChanged(value);
    }
}

Json UlqAnalyticsReal::getCustomProperties() {
    return Json{{"usageSharing", prefs::getText("usageSharing") != "false"},
                {"internalTargetedAds",
                 !mShortcircuitQoTargetedMarketing && prefs::getText("internalTargetedAds") != "false"}};
}

void UlqAnalyticsReal::internal_userAgedUp() { setCustomProperties(Json{{"internalTargetedAds", true}}); }

void UlqAnalyticsReal::internal_setQoTargetedMarketing(bool flag) {
    setCustomProperties(Json{{"internalTargetedAds", flag}});
}

void UlqAnalyticsReal::internal_shortcircuitQoTargetedMarketingOff() { mShortcircuitQoTargetedMarketing = true; }

void UlqAnalyticsReal::internal_trackRevenueInUsd(std::optional<double> usd, const std::optional<Json>& data) {
    Json record = mLogic->trackRevenueWithTimestamp(UlqAnalytics_timestamp(), usd, data);
    if (!mSendKestrumMTU)
        return;
    if (!mPpsAppName.empty() && record.contains("json_data"))
        record["json_data"]["game_id"] = mPpsAppName;
    if (!mPpsRecorder)
        return;
    if (std::optional<std::string> text = UlqAnalytics_toJsonString(UlqAnalytics_sanitizeDictionary(record)))
        mPpsRecorder->putRecord(*text, mPpsStreamName);
    mPpsRecorder->submitRecords();
}

void UlqAnalyticsReal::internal_initializeFirebase(const Json& config) { mUlqFirebase->initialize(config); }

void UlqAnalyticsReal::internal_updateFirebaseAdsConsentStatus(bool flag) { mUlqFirebase->setAdsConsentStatus(flag); }

void UlqAnalyticsReal::internal_updateFirebaseUnderAgeUserStatus(bool flag) {
    mUlqFirebase->setUnderAgeUserStatus(flag);
}

void UlqAnalyticsReal::internal_logFirebaseEventWithName(const std::string& name, const std::optional<Json>& extra) {
    mUlqFirebase->logEventWithName(name, extra);
}

std::optional<UlqAnalyticsGeoLocation> UlqAnalyticsReal::getGeoLocation() {
    return UlqAnalyticsGeoLocation{UlqAnalyticsStringStore::get(UlqAnalyticsStringStore::LocationIPAddress),
                                   UlqAnalyticsStringStore::get(UlqAnalyticsStringStore::LocationISOCode)};
}

void UlqAnalyticsReal::perfSampleStart(const Text& name, int64_t type, const std::optional<Json>& data) {
    if (mUlqPerformance && name)
        mUlqPerformance->perfSampleStart(*name, type, data);
}

bool UlqAnalyticsReal::perfSampleAction(const Text& name, int action) {
    return mUlqPerformance && name && mUlqPerformance->perfSampleAction(*name, action);
}

void UlqAnalyticsReal::perfSampleEnd(const Text& name, const std::optional<Json>& data) {
    if (mUlqPerformance && name)
        mUlqPerformance->perfSampleEnd(*name, data);
}

UlqPerfMeasure UlqAnalyticsReal::perfGetValues() {
    if (mUlqPerformance)
        return mUlqPerformance->perfGetValues();
    return UlqPerfMeasure{0, 0, 0, 0, 0, 0, 0, 0};
}

void UlqAnalyticsReal::productsValidated(const hostkit::notify::Note& note) {
    const hostkit::Value* products = note.userInfo.Find("ResponseProducts");
    if (!products || !products->List() || products->List()->empty())
        return;
    const hostkit::Value& first = products->List()->front();
    const hostkit::Value* locale = first.Find("priceLocale");
    if (!locale)
        locale = first.Find("locale");
    const hostkit::Value* country = locale ? locale->Find("countryCode") : nullptr;
    mLogic->logStoreLookupGeoEventWithTimestamp(UlqAnalytics_timestamp(),
                                                country && country->Text() ? Text(*country->Text()) : std::nullopt);
    if (mProductsObserver) {
        hostkit::notify::Center::Default().Remove(mProductsObserver);
        mProductsObserver = 0;
    }
}

// ---- Revenue id, sessions, geo, lifecycle ----------------------------------------------------

void UlqAnalyticsReal::establishRevID(const Json& config) {
    if (Util::getBoolean(config, "csdk.ulqAnalytics.disabled.revID", false))
        return;
    Text revID = prefs::getText("revid");
    if (!UlqAnalytics_nonEmpty(revID)) {
        revID = mAnalyticsDeviceIdentifier + "_" + std::to_string(UlqAnalytics_timestamp());
        prefs::setText("revid", *revID);
        prefs::setText("revidSynced", "false");
    }
    mLogic->setRevID(revID);
}

void UlqAnalyticsReal::internal_setRevID(const Text& revID, const Text& initialPlatform, bool synced) {
    if (!UlqAnalytics_nonEmpty(revID))
        return;
    mUlqFirebase->setUserID(*revID);
    const Text old = mLogic->revID();
    mLogic->setRevID(revID);
    const bool wasSynced = prefs::getText("revidSynced") == "true";
    if (old && *old == *revID)
        return;
    prefs::setText("revid", *revID);
    prefs::setText("revidSynced", synced ? "true" : "false");
    const int64_t sessionCount = prefs::getInteger("ulqSessionCount").value_or(0);
    if (UlqAnalytics_nonEmpty(old) && !wasSynced && synced && sessionCount <= mSessionLimitForOrphanEvent) {
        ulqLog("Sending orphaned event for: " + hostkit::log::Redacted(*old) + " -> " + hostkit::log::Redacted(*revID));
        Json data = {{"revid", *old}};
        if (initialPlatform)
            data["initialPlatform"] = *initialPlatform;
        logSDKEvent("SDK", "ORPHAN_REVID", data);
    }
    sendDataToCacheService();
}

void UlqAnalyticsReal::startSessionIDTimer() {
    // The running timer is replaced; the session id stays (an answer to the
    // request may already have set it).
    if (mSessionIDTimer)
        hostkit::runloop::RunLoop::Main().Invalidate(mSessionIDTimer);
    requestSessionIDWithURLDiscardResults(false);
    std::weak_ptr<UlqAnalytics> weak = weak_from_this();
    mSessionIDTimer = hostkit::runloop::RunLoop::Main().AddTimer(60000, 60000, [weak] {
        if (auto self = std::static_pointer_cast<UlqAnalyticsReal>(weak.lock()))
            self->requestSessionIDWithURLDiscardResults(false);
    });
}

void UlqAnalyticsReal::stopSessionIDTimer() {
    if (mSessionIDTimer)
        hostkit::runloop::RunLoop::Main().Invalidate(mSessionIDTimer);
    mSessionIDTimer = 0;
    if (mLogic)
        mLogic->setSessionID("");
}

void UlqAnalyticsReal::requestSessionIDWithURLDiscardResults(bool discard) {
    std::weak_ptr<UlqAnalytics> weak = weak_from_this();
    UlqNetworkUtil::get(mSessionIDURL, [weak, discard](const UlqHttpResult& result) {
        auto self = std::static_pointer_cast<UlqAnalyticsReal>(weak.lock());
        if (!self)
            return;
        // A service that keeps failing (each minute's request, each return
        // to the foreground) is reported once, and again only after it answered.
        const auto fail = [&self](const std::string& line) {
            if (!self->mSessionIDFailing.exchange(true))
                ulqLog(line);
        };
        if (result.statusCode != 200 || !result.data) {
            fail("[UA] Session ID Error.");
            return;
        }
        const std::optional<Json> body = UlqAnalytics_parseJsonObject(*result.data);
        if (!body || !body->is_object()) {
            fail("[UA] Session ID Error: the reply is not a JSON object.");
            return;
        }
        if (Util::getLongLong(*body, "status.code", 500) != 2000) {
            fail("[UA] Session ID Error: " +
                 Util::getString(*body, "status.errorMessage", "Unknown error").value_or("") + ".");
            return;
        }
        self->mSessionIDFailing = false;
        if (!discard && !self->mAppPaused) {
            const std::string sessionID = Util::getString(*body, "data.sessionId", "").value_or("");
            self->mLogic->setSessionID(sessionID);
            if (prefs::getText("ulqSessionID") != sessionID) {
                prefs::setText("ulqSessionID", sessionID);
                prefs::setInteger("ulqSessionCount", prefs::getInteger("ulqSessionCount").value_or(0) + 1);
            }
            if (self->mEventHandler)
                self->mEventHandler->onUpdateSessionID();
            self->sendDataToCacheService();
        }
        ulqLog("[UA] Session ID = " + hostkit::log::Redacted(self->mLogic->sessionID().value_or("")));
    });
}

std::string UlqAnalyticsReal::buildGeoURL(const std::string& endpoint) const {
    std::string url = endpoint;
    bool first = true;
    auto add = [&](const char* key, const Text& value) {
        if (!UlqAnalytics_nonEmpty(value))
            return;
        url += first ? "?" : "&";
        url += escape(key) + "=" + escape(*value);
        first = false;
    };
    add("s", mAnalyticsDeviceIdentifier);
    add("playerId", mLogic->userIdentifier());
    add("gameName", mAnalyticsApplicationName);
    add("revId", mLogic->revID());
    add("gameId", mPpsAppName);
    return url;
}

void UlqAnalyticsReal::requestGeo(const std::string& endpoint) {
    const std::string url = buildGeoURL(endpoint);
    ulqLog("[UA] publish get geolocation information: " + hostkit::log::RedactedQuery(url));
    UlqNetworkUtil::get(url, [](const UlqHttpResult& result) {
        if (result.error) {
            ulqLog("[UA] GeoLocation: " + *result.error);
            return;
        }
        const std::optional<Json> body = UlqAnalytics_parseJsonObject(result.data.value_or(""));
        if (!body || !body->is_object()) {
            ulqLog("[UA] GeoLocation: the reply is not a JSON object");
            return;
        }
        const Text ip = Util::getString(*body, "ipaddress");
        const Text country = Util::getString(*body, "isocode");
        UlqAnalyticsStringStore::set(UlqAnalyticsStringStore::LocationIPAddress, ip);
        UlqAnalyticsStringStore::set(UlqAnalyticsStringStore::LocationISOCode, country);
        ulqLog("[UA] GeoLocation: IP=" + ip.value_or("(null)") + ", Country=" + country.value_or("(null)") + ".");
    });
}

void UlqAnalyticsReal::resumed() {
    mAppPaused = false;
    mLogic->setSessionID("");
    mLogic->startWithTimestamp(UlqAnalytics_timestamp());
    prefs::setInteger("SessionIsActive", mMemoryWarnings);
    if (mUlqPerformance)
        mUlqPerformance->resumed();
    startSessionIDTimer();
    if (UlqAnalytics_iOSVersionGreaterThanOrEqualIOS14())
        logATTStatusToKestrum();
}

void UlqAnalyticsReal::suspended() {
    mLogic->setSessionID("");
    mLogic->stopWithTimestamp(UlqAnalytics_timestamp(), false);
    prefs::remove("SessionIsActive");
    if (mUlqPerformance)
        mUlqPerformance->suspended();
    stopSessionIDTimer();
    requestSessionIDWithURLDiscardResults(true);
    mAppPaused = true;
}

void UlqAnalyticsReal::memoryWarningReceived() {
    const long count = ++mMemoryWarnings;
    // The preferences are written through at once on every change.
    prefs::setInteger("SessionIsActive", count);
}

void UlqAnalyticsReal::sendDataToCacheService() {
    if (mCacheService)
        mCacheService->putData(mAnalyticsDeviceIdentifier, mAnalyticsApplicationName, mLogic->userIdentifier(),
                               mLogic->revID(), mLogic->sessionID(),
                               UlqAnalyticsStringStore::get(UlqAnalyticsStringStore::LocationIPAddress));
}

// ---- Profile values and identities -------------------------------------------------------------

std::string UlqAnalyticsReal::buildRequestIdHash(const Text& a, const Text& b, const Text& c, const Text& d,
                                                 const Text& e, const Text& f) {
    std::string joined;
    for (const Text* part : {&a, &b, &c, &d, &e, &f})
        joined += part->value_or("(null)");
    const hostkit::crypto::Md5Digest digest = hostkit::crypto::Md5(joined);
    return hostkit::crypto::Hex(digest);
}

void UlqAnalyticsReal::doUpdatePSValue(const Text& val, const Text& name, const Text& mapKey, const Text& fullType,
                                       const Text& op, const Text& reqId, const std::string& association,
                                       const std::string& eventType, const Text& userID,
                                       const std::optional<Json>& json) {
    const Text app = mAnalyticsApplicationName;
    const Text device = mAnalyticsDeviceIdentifier;
    std::string requestId;
    if (association == "MKT")
        requestId = buildRequestIdHash(app, userID, name, fullType, val, device);
    else if (association == "PPS")
        requestId = buildRequestIdHash(app, userID, name, fullType, val, std::string());
    else
        requestId = buildRequestIdHash(app, std::string(), name, fullType, val, device);
    if (association != "MKT" && !reqId && mEventHandler) {
        Json request = {{"association", association}, {"requestId", requestId}};
        auto put = [&request](const char* key, const Text& value) {
            if (value)
                request[key] = *value;
        };
        put("fieldName", name);
        put("fieldType", fullType);
        put("fieldValue", val);
        put("writeOperation", op);
        mEventHandler->recordAnalyticsRequest(request);
    }
    Json record = Json::object();
    auto put = [&record](const char* key, const Text& value) {
        if (value)
            record[key] = *value;
    };
    record["event_type"] = eventType;
    record["st1"] = association;
    record["st2"] = "UPDATE";
    put("st3", mPpsAppName);
    put("game_name", app);
    put("s", device);
    put("revid", mLogic->revID());
    record["ts"] = UlqAnalytics_timestamp();
    put("uid", userID);
    put("n", name);
    put("v", val);
    record["i"] = "SDK_STANDARD";
    put("l", fullType);
    put("os", mMarketplace);
    put("env", mAnalyticsEnvironment);
    put("c", mapKey);
    put("su", op);
    record["req_id"] = requestId;
    put("tu", mPpsEnvironment);
    if (json)
        record["json_data"] = *json;
    if (!mPpsRecorder)
        return;
    if (std::optional<std::string> text = UlqAnalytics_toJsonString(record))
        mPpsRecorder->putRecord(*text, mPpsStreamName);
}

void UlqAnalyticsReal::sendPSValue(const std::string& name, const Text& value, const char* type, const char* op,
                                   bool device, const Text& userID) {
    doUpdatePSValue(value, name, std::nullopt, std::string(type), std::string(op), std::nullopt, device ? "DPS" : "PPS",
                    "p_eng", userID, std::nullopt);
}

void UlqAnalyticsReal::internal_updatePSValue(const Text& val, const Text& name, const Text& mapKey,
                                              const Text& fullType, const Text& op, const Text& reqId,
                                              bool isDeviceValue, const Text& userID) {
    const Text user = UlqAnalytics_nonEmpty(userID) ? userID : mLogic->userIdentifier();
    doUpdatePSValue(val, name, mapKey, fullType, op, reqId, isDeviceValue ? "DPS" : "PPS", "p_eng", user, std::nullopt);
    if (mPpsRecorder)
        mPpsRecorder->submitRecords();
}

void UlqAnalyticsReal::internal_pinpointAttribute(const Text& attribute, const Text& value, const Text& userID,
                                                  const std::optional<Json>& extra) {
    const Text user = UlqAnalytics_nonEmpty(userID) ? userID : mLogic->userIdentifier();
    doUpdatePSValue(value, attribute, std::nullopt, std::string("string"), std::string("upsert"), std::nullopt, "MKT",
                    attribute == "event" ? "mkt_event" : "mkt", user, extra);
    if (mPpsRecorder)
        mPpsRecorder->submitRecords();
}

void UlqAnalyticsReal::updateStandardPPSValues(const Json& runtime, const Text& userID, bool withDeviceAttributes) {
    auto text = [&runtime](const char* key) { return Util::getString(runtime, key); };
    auto number = [&runtime](const char* key) -> Text {
        const long long n = Util::getLongLong(runtime, key, 0);
        return n != 0 ? Text(std::to_string(n)) : std::nullopt;
    };
    if (UlqAnalytics_nonEmpty(userID)) {
        sendPSValue("iOSPlayer", std::string("true"), "bool", "insert", false, userID);
        if (const Text v = text("applicationVersion"); UlqAnalytics_nonEmpty(v))
            sendPSValue("AppVersion", v, "version", "upsert", false, userID);
        if (const Text v = number("installTimestamp"))
            sendPSValue("installTimestamp", v, "timestamp", "insert", false, userID);
    }
    if (withDeviceAttributes) {
        const std::tuple<const char*, Text, const char*, const char*> values[] = {
            {"deviceMake", text("deviceManufacturer"), "string", "upsert"},
            {"deviceModel", text("deviceModel"), "string", "upsert"},
            {"deviceOS", text("osVersion"), "string", "upsert"},
            {"deviceCarrier", text("carrierName"), "string", "upsert"},
            {"deviceAppVersion", text("applicationVersion"), "version", "upsert"},
            {"deviceInstallTimestamp", number("installTimestamp"), "timestamp", "insert"},
            {"deviceLastLaunchTimestamp", number("lastLaunchTimestamp"), "timestamp", "upsert"},
            {"deviceLaunchTimestamp", number("launchTimestamp"), "timestamp", "upsert"}};
        for (const auto& [name, value, type, op] : values)
            if (UlqAnalytics_nonEmpty(value))
                sendPSValue(name, value, type, op, true, userID);
    }
    if (mPpsRecorder)
        mPpsRecorder->submitRecords();
}

void UlqAnalyticsReal::logATTStatusToKestrum() {
    const std::string status = UlqAnalytics_getAppTrackingAuthorizationStatus();
    {
        std::lock_guard lock(mAttMutex);
        if (status == mAppTrackingAuthorizationStatus)
            return;
        mAppTrackingAuthorizationStatus = status;
    }
    sendPSValue("att_status", status, "string", "upsert", true, std::nullopt);
}

void UlqAnalyticsReal::doAddUlqIDIdentity(const Text& key, const Text& value, const Text& sessionID,
                                          bool isAccountLink) {
    Json data = Json::object();
    if (UlqAnalytics_nonEmpty(key) && UlqAnalytics_nonEmpty(value)) {
        if (isAccountLink) {
            data["srcBundleID"] = *key;
            data["srcUserID"] = *value;
            data["dstBundleID"] = hostkit::bundle::Identifier();
            if (const Text user = mLogic->userIdentifier())
                data["dstUserID"] = *user;
        } else {
            data[*key] = *value;
        }
    }
    if (const std::string idfa = UlqAnalytics_getAdvertisingIdentifier(); !idfa.empty())
        data["idfa"] = *upperUuid(idfa);
    if (const Text idfv = upperUuid(hostkit::device::IdentifierForVendor()))
        data["idfv"] = *idfv;
    if (UlqAnalytics_iOSVersionGreaterThanOrEqualIOS14())
        data["att_status"] = UlqAnalytics_getAppTrackingAuthorizationStatus();
    data["opt_out"] = UlqAnalytics_isAppTrackingAuthorized() && mInternalTargetedAds ? "0" : "1";

    Json record = {{"event_type", "ulq_id"},
                   {"st1", "SDK"},
                   {"st2", isAccountLink ? "CROSS_PROMO_ULQID" : "ATTACH_ULQID"},
                   {"ts", UlqAnalytics_timestamp()},
                   {"req_id", randomUuid()},
                   {"json_data", data}};
    auto put = [&record](const char* k, const Text& v) {
        if (v)
            record[k] = *v;
    };
    put("st3", mPpsAppName);
    put("game_name", mAnalyticsApplicationName);
    put("s", mAnalyticsDeviceIdentifier);
    put("revid", mLogic->revID());
    put("uid", mLogic->userIdentifier());
    if (UlqAnalytics_nonEmpty(sessionID))
        record["sess_id"] = *sessionID;
    put("os", mMarketplace);
    put("env", mAnalyticsEnvironment);
    put("tu", mPpsEnvironment);
    if (!mUlqIDRecorder)
        return;
    if (std::optional<std::string> text = UlqAnalytics_toJsonString(record))
        mUlqIDRecorder->putRecord(*text, mUlqIDStreamName);
}

void UlqAnalyticsReal::internal_addUlqIDIdentity(const Text& key, const Text& value, const Text& sessionID) {
    doAddUlqIDIdentity(key, value, sessionID, false);
    if (mUlqIDRecorder)
        mUlqIDRecorder->submitRecords();
}

void UlqAnalyticsReal::internal_crossPromoLink(const Text& sourceBundleID, const Text& sourceUserID,
                                               const Text& sessionID) {
    doAddUlqIDIdentity(sourceBundleID, sourceUserID, sessionID, true);
    if (mUlqIDRecorder)
        mUlqIDRecorder->submitRecords();
}

} // namespace ulqanalytics
