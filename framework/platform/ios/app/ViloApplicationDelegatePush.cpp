// The platform's push, messaging-token and user-notification calls as the
// application delegate receives them, and the application's remote
// registration.

#include "framework/platform/ios/app/ViloApplicationDelegate.h"

#include <string>

namespace {

// The error's text as the platform describes it: its localised description,
// else its domain and code.
std::string RegistrationErrorText(const hostkit::Error& error) {
    const auto description = error.userInfo.find("NSLocalizedDescription");
    if (description != error.userInfo.end() && description->second.Text()) return *description->second.Text();
    return "Error Domain=" + error.domain + " Code=" + std::to_string(error.code);
}

} // namespace

namespace Vilo {

void RegisterForRemoteNotifications() {
    // The answer goes to whichever delegate is the shared one when it arrives.
    hostkit::push::RegisterForRemote([](const hostkit::push::Registration& answer) {
        ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
        if (delegate == nullptr) return;
        if (answer.error)
            delegate->didFailToRegisterForRemoteNotificationsWithError(RegistrationErrorText(*answer.error));
        else
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(answer.token);
    });
}

void UnregisterForRemoteNotifications() { hostkit::push::UnregisterForRemote(); }

} // namespace Vilo

void ViloApplicationDelegate::DidReceiveRemoteNotification(const hostkit::Value& payload, hostkit::push::Kind kind) {
    switch (kind) {
    case hostkit::push::Kind::Foreground: willPresentNotification(payload, {}); break;
    case hostkit::push::Kind::Tap: didReceiveNotificationResponse(payload, {}); break;
    case hostkit::push::Kind::Background: didReceiveRemoteNotificationWithFetch(payload, {}); break;
    }
}

void ViloApplicationDelegate::DidReceiveRegistrationToken(const std::string& token) {
    didReceiveRegistrationToken(token);
}

void ViloApplicationDelegate::WillPresent(const hostkit::usernotif::Request& request) {
    willPresentNotification(request.content.userInfo, {});
}

void ViloApplicationDelegate::DidReceive(const hostkit::usernotif::Request& request) {
    didReceiveNotificationResponse(request.content.userInfo, {});
}
