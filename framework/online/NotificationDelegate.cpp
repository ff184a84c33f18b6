#include "framework/online/NotificationDelegate.h"

#include "framework/online/NotificationManagerImpl.h"

namespace Vilo {

NotificationDelegate::NotificationDelegate(NotificationManagerImpl* manager)
    : mManager(manager), mSelf(std::make_shared<NotificationDelegate*>(this)) {
    hostkit::push::SetDelegate(this);
}

NotificationDelegate::~NotificationDelegate() {
    if (hostkit::push::GetDelegate() == this)
        hostkit::push::SetDelegate(nullptr);
}

void NotificationDelegate::RegisterForRemoteNotifications() {
    hostkit::push::RegisterForRemote(
        [self = std::weak_ptr<NotificationDelegate*>(mSelf)](const hostkit::push::Registration& answer) {
            const std::shared_ptr<NotificationDelegate*> delegate = self.lock();
            if (!delegate)
                return;
            if (answer.error)
                (*delegate)->applicationDidFailToRegisterForRemoteNotificationsWithError(*answer.error);
            else
                (*delegate)->applicationDidRegisterForRemoteNotificationsWithDeviceToken(answer.token);
        });
}

void NotificationDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const hostkit::Bytes& token) {
    mManager->ApplicationDidRegisterForRemoteNotificationsWithDeviceToken(token);
}

void NotificationDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(const hostkit::Error& error) {
    mManager->ApplicationDidFailToRegisterForRemoteNotificationsWithError(error);
}

void NotificationDelegate::DidReceiveRemoteNotification(const hostkit::Value& payload, hostkit::push::Kind) {
    mManager->ApplicationDidReceiveRemoteNotification(payload);
}

} // namespace Vilo
