#pragma once

#include <set>
#include <string>

#include "framework/online/NetworkServiceManager.h"
#include "framework/online/NotificationManager.h"
#include "hostkit/value/Value.h"

namespace Vilo {

// The notification manager of an application that wants one: it registers
// the device's push token with the studio's connected services (a POST of
// {"deploymentId", "userAlias", "deviceToken"} to the profile's base URL plus
// "service/notification/token", with the profile's query parameters) and
// hands every remote-notification payload, as a document, to its listeners.
// The platform's callbacks reach it through a NotificationDelegate. Main
// thread only.
class NotificationManagerImpl : public NotificationManager, public NetworkServiceListener {
public:
    // The network service manager is not owned; null (and an empty channel
    // name: the default channel) until EnsureNetworkServiceManager.
    explicit NotificationManagerImpl(NetworkServiceManager* networkServiceManager = nullptr,
                                     const std::string& channel = {});

    void AddListener(NotificationListener* listener) override;
    void RemoveListener(NotificationListener* listener) override;

    // Sends the registration of the token (the reply is not used).
    void ApplicationDidRegisterForRemoteNotificationsWithDeviceToken(const hostkit::Bytes& token);
    // A failed registration changes nothing.
    void ApplicationDidFailToRegisterForRemoteNotificationsWithError(const hostkit::Error& error);
    // Turns the payload into a document (the payload's dictionary as the root
    // object) and passes it to the listeners.
    void ApplicationDidReceiveRemoteNotification(const hostkit::Value& payload);
    // Calls every listener with the document, in the order of their
    // addresses; a listener removed by an earlier one is not called.
    void FireDidReceiveRemoteNotification(const StructuredData* document);
    // The default network service manager on the default channel when none
    // is set; the connected-services base URL (setting
    // "connectedServices.baseURL") when the profile has none.
    void EnsureNetworkServiceManager();

    // The token as the service takes it: the platform's text for the bytes
    // without its angle brackets and spaces (lower-case hexadecimal digits).
    static std::string TokenText(const hostkit::Bytes& token);

    void ServiceRequestCompleted(const StructuredData*, const void*) override {}
    void ServiceRequestCompleted(ImageLib::Image*&, const void*) override {}
    void ServiceRequestCompleted(const Buffer*, const void*) override {}
    void ServiceRequestFailed(const StructuredData*, const void*) override {}

    NetworkServiceManager* mNetworkServiceManager; // not owned
    std::string mChannel;                          // empty: the default channel
    NetworkServiceProfile mProfile;
    std::string mUserAlias;
    std::string mDeploymentId;
    std::set<NotificationListener*> mListeners; // ordered by address
};

} // namespace Vilo
