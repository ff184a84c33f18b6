#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/platform/ios/app/ViloSlaveDelegate.h"
#include "hostkit/value/Value.h"

namespace Vilo {

// The name of the process notification that publishes the messaging
// service's registration token (user information: "token").
inline constexpr char kFCMTokenNotification[] = "FCMToken";

// The platform-side push object: joins the shared application delegate's
// slave delegates for its lifetime, registers for remote notifications when
// the behaviour control and the player's age allow it, publishes the
// messaging token and logs what arrives. Tokens are logged only redacted:
// they address this device.
class PNSServiceImpl : public ViloSlaveDelegate {
public:
    PNSServiceImpl();
    ~PNSServiceImpl() override;
    PNSServiceImpl(const PNSServiceImpl&) = delete;
    PNSServiceImpl& operator=(const PNSServiceImpl&) = delete;

    // Registers at most once per object: only while the behaviour control
    // allows push and the player's age is known and passes its age test (a
    // refused call leaves the next one free to register). Makes the shared
    // application delegate the user-notification centre's delegate, asks
    // for badge, sound and alert, and asks for the device token.
    void registerForRemoteNotifications();
    void unregisterForRemoteNotifications();

    bool RespondsTo(Callback callback) const override;
    // Logs the token (redacted) and posts it as "FCMToken".
    void didReceiveRegistrationToken(const std::string& token) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& error) override;
    // Each logs the message id (when there is one) and the user information.
    void didReceiveRemoteNotification(const hostkit::Value& userInfo) override;
    void didReceiveRemoteNotificationWithFetch(const hostkit::Value& userInfo) override;
    void handleNotificationAppForeground(const hostkit::Value& userInfo) override;
    void handleNotificationUserTap(const hostkit::Value& userInfo) override;

    // The bundle identifier under the production push environment, else
    // "<environment>.<bundle identifier>".
    std::string getDepoymentId() const;

    // The device token as text: two upper-case hexadecimal digits a byte, in
    // order, without separators.
    static std::string DeviceTokenText(const std::vector<uint8_t>& token);

private:
    void LogNotification(const hostkit::Value& userInfo);

    bool _remoteRegistrationInProgress = false;
};

} // namespace Vilo
