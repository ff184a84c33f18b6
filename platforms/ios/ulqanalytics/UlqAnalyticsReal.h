/*
 * Declares the concrete UlqAnalytics implementation. Instances come from create, because the
 * constructor is private and leaves the pointer members null. The inline identity getters read
 * strings held here or ask mLogic, so mLogic must be set before those are called. Flags are
 * atomics, while the strings and pointers are plain members that need outside ordering when
 * threads share them.
 */
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hostkit/notify/Notify.h"
#include "hostkit/runloop/RunLoop.h"
#include "platforms/ios/ulqanalytics/UlqAnalytics.h"

namespace ulqanalytics {

// Names are enough here because the members hold these types through smart pointers. Code that
// creates or calls one must include its full definition.
class UlqAWSCognito;
class UlqAWSKinesis;
class UlqAnalyticsOutputsImpl;
class UlqAnalyticsKeychainStorage;
class UlqFirebase;
class UlqPerformance;
class UlqAnalyticsCacheService;

// The working analytics module: records on the main, player-profile and
// identity streams, sessions, the revenue id, geo lookup, privacy
// properties, the performance sampler and the application lifecycle.
class UlqAnalyticsReal : public UlqAnalytics {
public:
    // Construction in the module's order (initWithConfig).
    static std::shared_ptr<UlqAnalyticsReal> create(const Json& config, const Json& runtimeConfig,
                                                    std::shared_ptr<UlqAnalyticsEventHandler> eventHandler);
    // Defined out of line because mCognito and mKeychainStorage are unique_ptrs to types that are
    // incomplete here. The definition must sit where both types are complete, or deleting them
    // will not compile.
    ~UlqAnalyticsReal() override;

    // Both numbers are plain integers here, so a caller cannot leave one out. The internal variant
    // takes an optional l for that case.
    void logEventWithN(const Text& n, const Text& st1, const Text& st2, const Text& st3, long long v, long long l,
                       const std::optional<Json>& data) override;
    void setUserIdentifier(const Text& id) override;
    void setCustomProperties(const std::optional<Json>& properties) override;
    Json getCustomProperties() override;
    // This getter and the next two read the object's own strings without a lock, so assigning
    // those strings while another thread calls a getter would be a data race.
    Text analyticsDeviceIdentifier() const override { return mAnalyticsDeviceIdentifier; }
    Text analyticsApplicationName() const override { return mAnalyticsApplicationName; }
    Text analyticsEnvironment() const override { return mAnalyticsEnvironment; }
    // Goes straight through mLogic with no null check, so it must not be called before mLogic is
    // assigned.
    Text revenueIdentifier() const override { return mLogic->revID(); }
    Text sessionIdentifier() const override { return mLogic->sessionID(); }
    std::optional<UlqAnalyticsGeoLocation> getGeoLocation() override;
    void perfSampleStart(const Text& name, int64_t type, const std::optional<Json>& data) override;
    bool perfSampleAction(const Text& name, int action) override;
    void perfSampleEnd(const Text& name, const std::optional<Json>& data) override;
    UlqPerfMeasure perfGetValues() override;

    void internal_logEventWithN(const Text& n, const Text& st1, const Text& st2, const Text& st3,
                                const UlqEventValue& v, std::optional<long long> l,
                                const std::optional<Json>& data) override;
    void internal_trackRevenueInUsd(std::optional<double> usd, const std::optional<Json>& data) override;
    void internal_userAgedUp() override;
    void internal_setQoTargetedMarketing(bool flag) override;
    void internal_shortcircuitQoTargetedMarketingOff() override;
    void internal_initializeFirebase(const Json& config) override;
    void internal_updateFirebaseAdsConsentStatus(bool flag) override;
    void internal_updateFirebaseUnderAgeUserStatus(bool flag) override;
    void internal_logFirebaseEventWithName(const std::string& name, const std::optional<Json>& extra) override;
    // These three ask mLogic too, so the revenue and session ids cannot differ from what
    // revenueIdentifier and sessionIdentifier return at the same moment.
    Text internal_getUserIdentifier() const override { return mLogic->userIdentifier(); }
    Text internal_getRevID() const override { return mLogic->revID(); }
    Text internal_getSessionID() const override { return mLogic->sessionID(); }
    void internal_setRevID(const Text& revID, const Text& initialPlatform, bool synced) override;
    void internal_updatePSValue(const Text& val, const Text& name, const Text& mapKey, const Text& fullType,
                                const Text& op, const Text& reqId, bool isDeviceValue, const Text& userID) override;
    void internal_pinpointAttribute(const Text& attribute, const Text& value, const Text& userID,
                                    const std::optional<Json>& extra) override;
    void internal_addUlqIDIdentity(const Text& key, const Text& value, const Text& sessionID) override;
    void internal_crossPromoLink(const Text& sourceBundleID, const Text& sourceUserID, const Text& sessionID) override;

    // Sessions and lifecycle.
    void resumed();
    void suspended();
    void memoryWarningReceived();
    void productsValidated(const hostkit::notify::Note& note);
    void requestSessionIDWithURLDiscardResults(bool discard);
    // Returns a reference into this object. It is valid only while the object lives and shows
    // later changes to the URL, so copy it to keep a value.
    const std::string& sessionIDURL() const { return mSessionIDURL; }
    std::string buildGeoURL(const std::string& endpoint) const;

    // Profile values.
    void doUpdatePSValue(const Text& val, const Text& name, const Text& mapKey, const Text& fullType, const Text& op,
                         const Text& reqId, const std::string& association, const std::string& eventType,
                         const Text& userID, const std::optional<Json>& json);
    void updateStandardPPSValues(const Json& runtimeConfig, const Text& userID, bool withDeviceAttributes);
    void logATTStatusToKestrum();
    // Static, so the hash can be computed without an instance and has no access to member state
    // except through its arguments.
    static std::string buildRequestIdHash(const Text& a, const Text& b, const Text& c, const Text& d, const Text& e,
                                          const Text& f);

    // Dereferences mLogic unchecked. The reference does not extend the logic object's lifetime, so
    // do not store it past this object's.
    UlqAnalyticsLogic& logic() { return *mLogic; }
    // The pointer doubles as the flag: it is null until a sampler is assigned, and no separate
    // boolean has to be kept in step.
    bool hasPerformanceSampler() const { return mUlqPerformance != nullptr; }

private:
    // Sets just the member defaults below; the object has no logic or outputs until init has done
    // its work.
    UlqAnalyticsReal() = default;
    void init(const Json& config, const Json& runtimeConfig, std::shared_ptr<UlqAnalyticsEventHandler> handler);
    void establishRevID(const Json& config);
    void requestGeo(const std::string& endpoint);
    void startSessionIDTimer();
    void stopSessionIDTimer();
    void sendDataToCacheService();
    void doAddUlqIDIdentity(const Text& key, const Text& value, const Text& sessionID, bool isAccountLink);
    void sendPSValue(const std::string& name, const Text& value, const char* type, const char* op, bool device,
                     const Text& userID);
    void logSDKEvent(const std::string& st1, const std::string& st2, const std::optional<Json>& data);

    std::string mAnalyticsApplicationName;
    std::string mAnalyticsEnvironment;
    std::string mAnalyticsDeviceIdentifier;
    long mSessionLimitForOrphanEvent = 3;
    std::vector<std::string> mCriticalEvents;
    std::unique_ptr<UlqAWSCognito> mCognito;
    // Shared ownership: resetting this member does not destroy the recorder while another holder
    // still has a copy.
    std::shared_ptr<UlqAWSKinesis> mKinesis;
    std::string mPpsStreamName, mPpsAppName, mMarketplace, mPpsEnvironment, mUlqIDStreamName;
    bool mSendKestrumMTU = true;
    std::shared_ptr<UlqAWSKinesis> mPpsRecorder, mUlqIDRecorder;
    std::shared_ptr<UlqAnalyticsOutputsImpl> mOutputs;
    // Source of the revenue, session and user ids. This class keeps no copies of them, so there is
    // nothing to synchronise when they change.
    std::shared_ptr<UlqAnalyticsLogic> mLogic;
    std::unique_ptr<UlqAnalyticsKeychainStorage> mKeychainStorage;
    std::string mSessionIDURL;
    hostkit::runloop::TimerId mSessionIDTimer = 0;
    std::atomic<bool> mSessionIDFailing{false}; // the failure was reported; cleared by an answer
    std::atomic<bool> mAppPaused{false};
    // Starts as an empty object because a default Json is null, and nlohmann's value() throws on
    // null.
    Json mRuntimeConfig = Json::object();
    std::shared_ptr<UlqAnalyticsEventHandler> mEventHandler;
    std::shared_ptr<UlqFirebase> mUlqFirebase;
    // Each flag can be loaded or stored alone without a lock, but reading two of them is not one
    // atomic step. The first two start true and the last false, and those values hold until
    // something stores another.
    std::atomic<bool> mUsageSharing{true}, mInternalTargetedAds{true}, mShortcircuitQoTargetedMarketing{false};
    std::shared_ptr<UlqPerformance> mUlqPerformance;
    std::shared_ptr<UlqAnalyticsCacheService> mCacheService;
    std::atomic<long> mMemoryWarnings{0};
    std::mutex mAttMutex;
    // A std::string cannot be a std::atomic, so unlike the flags it needs a lock wherever threads
    // share it.
    std::string mAppTrackingAuthorizationStatus;
    std::vector<hostkit::notify::Token> mObservers;
    hostkit::notify::Token mProductsObserver = 0;
};

// Names of the notifications the module follows besides the lifecycle ones.
inline constexpr const char* kUlqMemoryWarningNotification = hostkit::notify::kDidReceiveMemoryWarning;
// Poster and observer have to use exactly this text, so a change here must be matched on the
// posting side.
inline constexpr char kUlqProductsResponseNotification[] = "UlqGotResponseForProductsRequest";

} // namespace ulqanalytics
