#pragma once

#include <memory>

#include "hostkit/push/Push.h"

namespace Vilo {

class NotificationManagerImpl;

// The application-delegate object that hands the platform's remote
// notification callbacks to a notification manager. While it lives it is the
// platform's receiver of remote-notification payloads; a registration it asks
// for answers through its two registration callbacks, unless it is gone by
// then.
class NotificationDelegate : public hostkit::push::Delegate {
public:
    // The manager is not owned and must outlive the delegate.
    explicit NotificationDelegate(NotificationManagerImpl* manager);
    ~NotificationDelegate() override;
    NotificationDelegate(const NotificationDelegate&) = delete;
    NotificationDelegate& operator=(const NotificationDelegate&) = delete;

    // Asks the platform for the device's push token.
    void RegisterForRemoteNotifications();

    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const hostkit::Bytes& token);
    void applicationDidFailToRegisterForRemoteNotificationsWithError(const hostkit::Error& error);
    // A payload from the platform's push service, however it arrived.
    void DidReceiveRemoteNotification(const hostkit::Value& payload, hostkit::push::Kind kind) override;

private:
    NotificationManagerImpl* mManager;
    // Registration answers arriving after the delegate went find this empty.
    std::shared_ptr<NotificationDelegate*> mSelf;
};

} // namespace Vilo
