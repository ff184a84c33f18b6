#include "framework/online/NotificationManager.h"

namespace Vilo {

namespace {
NotificationManager* gSharedNotificationManager = nullptr;
}

NotificationManager* NotificationManager::SharedNotificationManagerOptional() { return gSharedNotificationManager; }

void NotificationManager::SetSharedNotificationManager(NotificationManager* manager) {
    gSharedNotificationManager = manager;
}

} // namespace Vilo
