#pragma once

namespace Vilo {

class StructuredData;

// Hears every remote notification the device receives, as a document whose
// root object is the notification's payload.
class NotificationListener {
public:
    virtual void DidReceiveRemoteNotification(const StructuredData* payload) = 0;

protected:
    ~NotificationListener() = default;
};

// The application's remote notifications: registers the device's push token
// with the studio's connected services and passes payloads to its listeners.
// An application that wants it makes one and sets it as the shared one.
class NotificationManager {
public:
    virtual ~NotificationManager() = default;

    // The shared notification manager, or null when the application made none.
    static NotificationManager* SharedNotificationManagerOptional();
    static void SetSharedNotificationManager(NotificationManager* manager);

    // A listener is held once; listeners are called in the order of their
    // addresses.
    virtual void AddListener(NotificationListener* listener) = 0;
    virtual void RemoveListener(NotificationListener* listener) = 0;
};

} // namespace Vilo
