/*
 * Connects Tapjoy, passes the privacy flags on, and joins two events that may come in either
 * order: a user id being set and the SDK becoming connected. Both end in onTapjoyConnect, which
 * takes the pending completion and sends the id from the main queue. The shared instance keeps the
 * pending request, the observer tokens and the debug flag, guarded by one mutex.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsTapjoy.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsISAdapterGate.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/notify/Notify.h"

namespace ulqads {

namespace tapjoy = hostkit::adsim::tapjoy;

// The opt-out counts only where CCPA applies: with ccpaApplies false and ccpaOptOut true the
// result is still "1---".
std::string UlqAds_usPrivacyString(const UlqAdsPrivacyStatus& status) {
    if (!status.ccpaApplies) return "1---";
    return status.ccpaOptOut ? "1YY-" : "1YN-";
}

UlqAdsTapjoy::UlqAdsTapjoy() { observeConnect(); }

void UlqAdsTapjoy::observeConnect() {
    hostkit::notify::Center& center = hostkit::notify::Center::Default();
    std::lock_guard lock(mLock);
    // Old observers go first; otherwise each repeated subscription would add another call of
    // onTapjoyConnect per notification.
    for (uint64_t token : mObservers) center.Remove(token);
    mObservers.clear();
    // The observers hold a plain this, which works because the shared instance is never deleted.
    for (const char* name : {tapjoy::kConnectSucceeded, tapjoy::kConnectFailed})
        mObservers.push_back(center.Observe(name, nullptr, [this](const hostkit::notify::Note& note) {
            onTapjoyConnect(note.name);
        }));
}

UlqAdsTapjoy& UlqAdsTapjoy::sharedInstance() {
    static UlqAdsTapjoy* instance = new UlqAdsTapjoy; // lives as long as the process
    return *instance;
}

std::function<void(const std::function<void()>&)> UlqAdsTapjoy::initializer(const std::string& sdkKey, bool debug) {
    return [sdkKey, debug](const std::function<void()>& completion) {
        UlqUtilLog(debug, "SDK version: Tapjoy - " + tapjoy::Version());
        {
            // This block must end before observeConnect, which locks the same non-recursive mutex.
            std::lock_guard lock(sharedInstance().mLock);
            sharedInstance().mDebug = debug;
        }
        // Subscribing precedes Connect so that an early notification is not missed.
        sharedInstance().observeConnect();
        tapjoy::Connect(sdkKey);
        tapjoy::SetDebugEnabled(debug);
        if (completion) completion();
    };
}

UlqAdsTapjoy::PrivacyHandler UlqAdsTapjoy::initialize(const std::string& sdkKey, bool debug) {
    initializer(sdkKey, debug)(nullptr);
    return consentUpdater(debug);
}

UlqAdsTapjoy::PrivacyHandler UlqAdsTapjoy::consentUpdater(bool debug) {
    return [debug](const UlqAdsPrivacyStatus& status) {
        if (status.gdprApplies) tapjoy::privacy::SetUserConsent(status.hasConsent ? "1" : "0");
        tapjoy::privacy::SetUSPrivacy(UlqAds_usPrivacyString(status));
        tapjoy::privacy::SetBelowConsentAge(status.underAgeUser);
        UlqUtilLog(debug, std::string("Tapjoy consent: ") + (status.hasConsent ? "Accepted" : "Denied") +
                              ", CCPA opt-out: " + (status.ccpaOptOut ? "YES" : "NO") +
                              ", under age: " + (status.underAgeUser ? "YES" : "NO"));
    };
}

void UlqAdsTapjoy::setUserIdentifier(const std::string& userId, UserIdCompletion completion) {
    UlqAdsTapjoy& self = sharedInstance();
    {
        std::lock_guard lock(self.mLock);
        self.userIdentifier = userId;
        self.connectedCallback = std::move(completion);
    }
    // Checked outside the lock, since onTapjoyConnect takes it again. If not connected yet, the
    // request waits for a notification.
    if (tapjoy::IsConnected()) self.onTapjoyConnect(std::nullopt);
}

void UlqAdsTapjoy::onTapjoyConnect(const std::optional<std::string>& notificationName) {
    UserIdCompletion completion;
    std::optional<std::string> userId;
    bool debug = false;
    {
        std::lock_guard lock(mLock);
        debug = mDebug;
        // Taking the completion out under the lock lets a request be sent at most once, even when
        // a notification and setUserIdentifier meet. The reset is needed because a moved-from
        // std::function has an unspecified state.
        completion = std::move(connectedCallback);
        connectedCallback = nullptr;
        userId = userIdentifier;
    }
    if (notificationName) UlqUtilLog(debug, "Tapjoy on connect: " + *notificationName);
    // A repeated connect finds no completion and stops here, although the id is still stored.
    if (!completion || !userId || userId->empty()) return;
    // The queued block owns its id and completion, so a later setUserIdentifier cannot change
    // them.
    hostkit::dispatch::Main().Async([completion = std::move(completion), id = *userId, debug] {
        UlqUtilLog(debug, "Tapjoy setUserID");
        tapjoy::SetUserID(id, completion);
    });
}

void UlqAdsTapjoy::installAdapterGates(bool debug) {
    UlqAds_installISAdapterGate({"Tapjoy", &UlqAdsMPMediationSettings::tapjoyEnabled, "[ulqads][IS][Tapjoy disabled]",
                                 "[ulqads][IS]Tapjoy disabled", nullptr},
                                debug);
}

} // namespace ulqads
