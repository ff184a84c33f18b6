/*
 * Hands back a handler that does the SDK work whenever a privacy status arrives; initialize itself
 * just stores the app key and the ad-quality switch. On a status the handler first sets consent
 * and adapter metadata, then installs the adapter gates, and only then starts the SDK, so the
 * first start already meets the player's flags and the gates. The gates go in once per process,
 * while the SDK start happens once per handler returned. The ad-quality calls depend on two
 * process-wide flags, one set by initialize and one by the handler.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsIronSourceAsMediation.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsAdMob.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsAppLovin.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsFAN.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsTapjoy.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsUnityAds.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsVungle.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/adsim/IronSource.h"
#include "hostkit/adsim/Tapjoy.h"
#include "hostkit/crypto/Crypto.h"
#include "hostkit/privacy/Privacy.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace ulqads {
namespace {

namespace is = hostkit::adsim::ironsource;

// The lock guards appKey, which initialize writes and the privacy handler reads later, possibly on
// another thread.
struct Process {
    std::mutex lock;
    std::string appKey;
};

Process& ProcessState() {
    static Process process;
    return process;
}

std::atomic<bool> gAdQualityEnabled{false};
std::atomic<bool> gAdQualityInitialized{false};
std::once_flag gGatesOnce;

// The metadata keys below are given different spellings of the same boolean, so these three
// helpers are not interchangeable.
const char* YesNo(bool value) { return value ? "YES" : "NO"; }
const char* yesNo(bool value) { return value ? "yes" : "no"; }
const char* trueFalse(bool value) { return value ? "true" : "false"; }

} // namespace

UlqAdsIronSourceAsMediation::PrivacyHandler UlqAdsIronSourceAsMediation::initialize(const std::string& appKey,
                                                                                   bool debug,
                                                                                   bool enableGoogleTestAds,
                                                                                   bool adQualityEnabled,
                                                                                   const UlqAdsPrivacyStatus&) {
    {
        std::lock_guard lock(ProcessState().lock);
        ProcessState().appKey = appKey;
    }
    gAdQualityEnabled = adQualityEnabled;
    // Held through a shared pointer so that copies of the returned std::function share one flag; a
    // further call of initialize makes a fresh one.
    auto initialised = std::make_shared<std::atomic<bool>>(false);
    return [debug, enableGoogleTestAds, adQualityEnabled, initialised](const UlqAdsPrivacyStatus& s) {
        if (debug) {
            is::ValidateIntegration();
            is::SetAdaptersDebug(true);
        }
        if (debug || enableGoogleTestAds) UlqAdsAdMob::setAdMobDeviceId(getAdMobDeviceId());
        is::SetMetaData("AdMob_TFCD", trueFalse(s.underAgeUser));
        is::SetMetaData("AdMob_TFUA", trueFalse(s.underAgeUser));
        is::SetMetaData("AppLovin_AgeRestrictedUser", YesNo(s.underAgeUser));
        // Where GDPR does not apply the consent setting is left as it was, so such a status does
        // not undo a value set by an earlier one.
        if (s.gdprApplies) is::SetConsent(s.hasConsent);
        if (s.ccpaApplies) is::SetMetaData("do_not_sell", YesNo(s.ccpaOptOut));
        is::SetMetaData("is_child_directed", YesNo(s.underAgeUser));
        UlqAdsFAN::setLDU(s.ccpaOptOut);
        UlqAdsFAN::setAdTrackingFlag();
        is::SetMetaData("Meta_Mixed_Audience", yesNo(s.underAgeUser));
        is::SetMetaData("Mintegral_COPPA", yesNo(s.underAgeUser));
        if (s.gdprApplies) hostkit::adsim::tapjoy::privacy::SetSubjectToGDPR(true);
        hostkit::adsim::tapjoy::privacy::SetBelowConsentAge(s.underAgeUser);
        for (const char* key : {"UnityAds_coppa", "Vungle_coppa", "DT_COPPA"}) is::SetMetaData(key, YesNo(s.underAgeUser));
        UlqUtilLog(debug, std::string("[IronSource] consent: ") + trueFalse(s.hasConsent) +
                              ", CCPA opt-out: " + YesNo(s.ccpaOptOut) + ", under age: " + YesNo(s.underAgeUser));
        // The first handler to get here decides the debug mode of the gates; later handlers skip
        // the block whatever their own debug value.
        std::call_once(gGatesOnce, [debug] {
            UlqAdsAdMob::installISAdapterGate(debug);
            UlqAdsAppLovin::installISAdapterGate(debug);
            UlqAdsFAN::installISAdapterGate(debug);
            UlqAdsTapjoy::installAdapterGates(debug);
            UlqAdsUnityAds::installISAdapterGate(debug);
            UlqAdsVungle::installISAdapterGate(debug);
        });
        // The key is read when the status arrives and not captured, so an older handler uses the
        // key of the latest initialize call.
        std::string key;
        {
            std::lock_guard lock(ProcessState().lock);
            key = ProcessState().appKey;
        }
        // exchange returns the previous value: false on the first status, which starts the SDK,
        // and true afterwards, when a status merely refreshes the flags above.
        if (!initialised->exchange(true)) is::InitWithAppKey(key);
        if (adQualityEnabled) {
            is::adquality::Initialize(key, debug, debug ? 4 : 0);
            gAdQualityInitialized = true;
        }
    };
}

void UlqAdsIronSourceAsMediation::setUserIdForAdQuality(const std::string& playerId) {
    // An id that comes before the handler has started ad quality is dropped, not kept for later.
    if (!gAdQualityEnabled || !gAdQualityInitialized || playerId.empty()) return;
    is::adquality::ChangeUserId(playerId);
    UlqUtilLog(true, "[IronSource] Ad quality user id changed");
}

void UlqAdsIronSourceAsMediation::sendImpressionDetailToAdQuality(const Json& detail) {
    if (!gAdQualityEnabled) return;
    // Missing details fall back to an empty placement and a revenue of 0.0.
    is::adquality::SendCustomMediationRevenue(
        6, 4, UlqAdsConfigUtil::getString(detail, "placement", std::string()).value_or(""),
        UlqAdsConfigUtil::getNumber(detail, "revenue", 0.0).value_or(0.0));
}

std::string UlqAdsIronSourceAsMediation::getAdMobDeviceId() {
    return hostkit::crypto::Hex(hostkit::crypto::Md5(hostkit::privacy::AdvertisingIdentifier()));
}

} // namespace ulqads
