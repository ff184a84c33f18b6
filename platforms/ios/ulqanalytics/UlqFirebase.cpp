#include "platforms/ios/ulqanalytics/UlqFirebase.h"

#include "hostkit/analytics/Analytics.h"
#include "hostkit/prefs/Prefs.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"

namespace ulqanalytics {

std::shared_ptr<UlqFirebase> UlqFirebase::create() { return std::shared_ptr<UlqFirebase>(new UlqFirebase()); }

UlqFirebase::~UlqFirebase() { ulqLog("[UA] UlqFirebase dealloc"); }

void UlqFirebase::initialize(const Json& config) {
    mFirebaseEnabled = !UlqAnalyticsConfigUtil::getBoolean(config, "csdk.ulqAnalytics.disabled.firebase", false);
    mSendRevID = UlqAnalyticsConfigUtil::getBoolean(config, "csdk.ulqAnalytics.firebase.sendRevID", true);
    if (mFirebaseEnabled) {
        ulqLog("[UA] Firebase initialized outside UlqAnalytics SDK.");
        ulqLog("[UA] UlqFirebase initializeApp: " + hostkit::analytics::DefaultAppName());
    }
    if (UlqAnalyticsConfigUtil::getBoolean(config, "csdk.ulqAnalytics.debug.firebase", false)) {
        if (hostkit::prefs::Domain* standard = hostkit::prefs::Open("standard")) {
            standard->Set("/google/firebase/debug_mode", true);
            standard->Set("/google/measurement/debug_mode", true);
        }
        ulqLog("[UA] Firebase debug mode will be enabled on the next launch.");
    }
    mFirebaseInitialized = true;
    while (true) {
        std::function<void()> call;
        {
            std::lock_guard lock(mMutex);
            if (mCacheQueue.empty())
                break;
            call = mCacheQueue.front();
        }
        call();
        std::lock_guard lock(mMutex);
        mCacheQueue.pop_front();
    }
}

void UlqFirebase::runOrDefer(std::function<void(UlqFirebase&)> call) {
    if (mFirebaseInitialized) {
        call(*this);
        return;
    }
    std::weak_ptr<UlqFirebase> weak = weak_from_this();
    std::lock_guard lock(mMutex);
    mCacheQueue.push_back([weak, call = std::move(call)] {
        if (std::shared_ptr<UlqFirebase> self = weak.lock())
            call(*self);
    });
}

void UlqFirebase::logEventWithName(const std::string& name, const std::optional<Json>& parameters) {
    runOrDefer([name, parameters](UlqFirebase& self) { self.doLogEvent(name, parameters); });
}

void UlqFirebase::setAdsConsentStatus(bool allowed) {
    runOrDefer([allowed](UlqFirebase& self) { self.doSetAdsConsentStatus(allowed); });
}

void UlqFirebase::setUnderAgeUserStatus(bool underAge) { mUnderAgeUser = underAge; }

void UlqFirebase::setUserID(const std::string& id) {
    if (mFirebaseEnabled && mSendRevID)
        hostkit::analytics::SetUserID(mUnderAgeUser ? std::string() : id);
}

void UlqFirebase::doLogEvent(const std::string& name, const std::optional<Json>& parameters) {
    if (!mFirebaseEnabled || mUnderAgeUser)
        return;
    Json copy = parameters && parameters->is_object() ? *parameters : Json::object();
    copy.erase("eventName");
    hostkit::analytics::LogEvent(name, hostkit::Value::FromPlainJson(copy));
}

void UlqFirebase::doSetAdsConsentStatus(bool allowed) {
    if (!mFirebaseEnabled)
        return;
    const std::string text = allowed ? "YES" : "NO";
    hostkit::analytics::SetUserProperty(text, "allow_personalized_ads");
    ulqLog("UlqFirebase setAdsConsentStatus: " + text);
}

} // namespace ulqanalytics
