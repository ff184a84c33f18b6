/*
 * Joins the shared application delegate when constructed, leaves it when destroyed, and in between
 * takes the push callbacks that RespondsTo names. registerForRemoteNotifications checks the
 * behaviour control and the player's age, then asks for permission and for the device token;
 * results come back later through the delegate. What arrives is logged, and the messaging token is
 * also posted to the rest of the process.
 */
#include "game/services/PNSServiceImpl.h"

#include <algorithm>
#include <climits>
#include <cctype>

#include <nlohmann/json.hpp>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/services/Qv3BehaviorControl.h"
#include "hostkit/crypto/Crypto.h"
#include "hostkit/log/Log.h"
#include "hostkit/log/Redacted.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/usernotif/UserNotif.h"

namespace Vilo {

namespace {

// The registration's working and its failures (an offline network's, a build
// without the push entitlement) are the service's working.
void LogPush(const std::string& line) {
    hostkit::log::Write(hostkit::log::Stream::System, line, hostkit::log::Level::Info);
}

// A value's text form: text as it is, anything else as JSON (bytes that are
// not UTF-8 replaced, so that no payload can stop the log).
std::string Describe(const hostkit::Value& value) {
    if (const std::string* text = value.Text()) return *text;
    return value.ToPlainJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Whether the behaviour control lets this player have push: push switched on
// and an age that is known and passes the age test.
bool PushAllowed() {
    // Without the application or its behaviour control the answer is no, which leaves registration
    // open for a later call.
    if (gApp == nullptr || !gApp->mBehaviorControl) return false;
    Qv3BehaviorControl& control = *gApp->mBehaviorControl;
    if (!control.ShouldUsePNS()) return false;
    // Clamped before narrowing, since a plain cast could wrap an absurd age into a believable one:
    // 4294967306 would become 10, but is held at INT_MAX.
    const int age = static_cast<int>(std::clamp<int64_t>(gApp->mPlayerAge, INT_MIN, INT_MAX));
    // The result is not a plain yes or no: zero and negative values both refuse.
    return control.IsChildDirected(age) > 0;
}

} // namespace

PNSServiceImpl::PNSServiceImpl() {
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->addDelegate(this);
}

PNSServiceImpl::~PNSServiceImpl() {
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate())
        delegate->removeDelegate(this);
}

void PNSServiceImpl::registerForRemoteNotifications() {
    if (_remoteRegistrationInProgress || !PushAllowed()) return;
    // Raised only after the checks pass. A reported failure does not clear it, so asking again
    // takes a new object, as PNSService::Cleanup and then Init make.
    _remoteRegistrationInProgress = true;
    hostkit::usernotif::SetDelegate(ViloApplicationDelegate::sharedAppDelegate());
    hostkit::usernotif::RequestAuthorization(
        hostkit::usernotif::kBadge | hostkit::usernotif::kSound | hostkit::usernotif::kAlert,
        [](bool, const hostkit::Value& error) {
            // Whether the player agreed is not used; only an error leaves a trace.
            if (!error.IsNull()) LogPush("Request notification error: " + Describe(error));
        });
    // Does not wait for the player's answer: the platform gives out device tokens independently of
    // the permission to show alerts.
    Vilo::RegisterForRemoteNotifications();
}

void PNSServiceImpl::unregisterForRemoteNotifications() { Vilo::UnregisterForRemoteNotifications(); }

// A callback that is overridden here also needs its case in this list, or the answer for it is
// false.
bool PNSServiceImpl::RespondsTo(Callback callback) const {
    switch (callback) {
    case kDidReceiveRegistrationToken:
    case kDidRegisterForRemoteNotifications:
    case kDidFailToRegisterForRemoteNotifications:
    case kDidReceiveRemoteNotification:
    case kDidReceiveRemoteNotificationWithFetch:
    case kHandleNotificationAppForeground:
    case kHandleNotificationUserTap:
        return true;
    default:
        return false;
    }
}

void PNSServiceImpl::didReceiveRegistrationToken(const std::string& token) {
    LogPush("FCM registration token: " + hostkit::log::Redacted(token));
    // Observers get the whole token; only the log line is redacted.
    hostkit::notify::Center::Default().Post(kFCMTokenNotification, nullptr,
                                            hostkit::Value(hostkit::Dict{{"token", hostkit::Value(token)}}));
}

void PNSServiceImpl::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) {
    // Unlike the messaging token, this one is logged but not posted.
    LogPush("Push Notification Token: " + hostkit::log::Redacted(DeviceTokenText(token)));
}

void PNSServiceImpl::didFailToRegisterForRemoteNotificationsWithError(const std::string& error) { LogPush(error); }

void PNSServiceImpl::didReceiveRemoteNotification(const hostkit::Value& userInfo) { LogNotification(userInfo); }

void PNSServiceImpl::didReceiveRemoteNotificationWithFetch(const hostkit::Value& userInfo) {
    LogNotification(userInfo);
}

void PNSServiceImpl::handleNotificationAppForeground(const hostkit::Value& userInfo) { LogNotification(userInfo); }

void PNSServiceImpl::handleNotificationUserTap(const hostkit::Value& userInfo) { LogNotification(userInfo); }

void PNSServiceImpl::LogNotification(const hostkit::Value& userInfo) {
    // Describe also copes with an id that is not text, writing it as JSON.
    if (const hostkit::Value* messageId = userInfo.Find("gcm.message_id"))
        LogPush("Message ID: " + Describe(*messageId));
    LogPush(Describe(userInfo));
}

std::string PNSServiceImpl::getDepoymentId() const {
    const std::string environment = GetAPSEnvironment();
    const std::string bundleId = GetBundleIdentifier();
    // For the bundle "com.example.game", "production" gives "com.example.game" and "development"
    // gives "development.com.example.game".
    return environment == "production" ? bundleId : environment + "." + bundleId;
}

std::string PNSServiceImpl::DeviceTokenText(const std::vector<uint8_t>& token) {
    std::string text = hostkit::crypto::Hex(token);
    // The bytes 0x0A 0xFF become "0AFF", and an empty token gives empty text.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace Vilo
