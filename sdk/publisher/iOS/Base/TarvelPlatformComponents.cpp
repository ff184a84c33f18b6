// The SDK core's platform components, one row per component in registration
// order; each row names where it is created. A row without a factory is a
// component whose code is not in this build yet: the core skips it.
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"

#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironmentImpl.h"
#include "sdk/publisher/iOS/Base/TarvelApplicationLifeCycleImpl.h"
#include "sdk/publisher/iOS/Base/TarvelLocalNotificationsImpl.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/network/TarvelNetworkImpl.h"
#include "sdk/publisher/network/TarvelOperationalTelemetryDispatchImpl.h"
#include "sdk/publisher/persistence/TarvelPersistenceServiceImpl.h"
#include "sdk/publisher/persistence/TarvelVeltraIdManagerImpl.h"
#include "sdk/publisher/veltra/TarvelVeltraNetworkImpl.h"

// The table is a function-local static, built on the first call. The core can be created by static
// objects before main, and a table at namespace scope might not be constructed yet at that point.
const std::vector<TarvelBaseCore::ComponentSlot>& TarvelBaseCore::platformComponents() {
    // Rows are registered from top to bottom; the number in a row is not its position, as the
    // first row carries 2 and the second 0. Moving a row therefore changes the registration order
    // even if its number stays.
    static const std::vector<ComponentSlot> slots{
        {"com.qo.tarvel.environment.application", 2,
         [](TarvelBaseCore& core) -> TarvelComponentRef {
             // This component and the life cycle one are handed the core that creates them; the
             // other factories ignore the argument.
             return std::make_shared<TarvelApplicationEnvironmentImpl>(core);
         }},
        {"com.qo.tarvel.log", 0, [](TarvelBaseCore&) -> TarvelComponentRef { return TarvelLog::sharedComponent(); }},
        {"com.qo.tarvel.applicationlifecycle", 1,
         [](TarvelBaseCore& core) -> TarvelComponentRef {
             // Like most rows this makes a new object per call, so each core gets its own; the log
             // row hands out TarvelLog's shared component instead.
             return std::make_shared<TarvelApplicationLifeCycleImpl>(core);
         }},
        {"com.qo.tarvel.persistence", 3,
         [](TarvelBaseCore&) -> TarvelComponentRef { return std::make_shared<TarvelPersistenceServiceImpl>(); }},
        {"com.qo.tarvel.network", 4,
         [](TarvelBaseCore&) -> TarvelComponentRef { return std::make_shared<TarvelNetworkImpl>(); }},
        {"com.qo.tarvel.veltraidmanager", 7,
         [](TarvelBaseCore&) -> TarvelComponentRef { return std::make_shared<TarvelVeltraIdManagerImpl>(); }},
        {"com.qo.tarvel.environment.veltra", 5, nullptr},
        {"com.qo.tarvel.veltranetwork", 6,
         [](TarvelBaseCore&) -> TarvelComponentRef { return std::make_shared<TarvelVeltraNetworkImpl>(); }},
        {"com.qo.tarvel.base.localNotifications", 9,
         [](TarvelBaseCore&) -> TarvelComponentRef { return std::make_shared<TarvelLocalNotificationsImpl>(); }},
        {"com.qo.tarvel.operationaltelemetrydispatch", 8,
         [](TarvelBaseCore&) -> TarvelComponentRef { return std::make_shared<TarvelOperationalTelemetryDispatchImpl>(); }},
    };
    return slots;
}
