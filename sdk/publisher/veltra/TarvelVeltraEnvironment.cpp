#include "sdk/publisher/veltra/TarvelVeltraEnvironment.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"

std::shared_ptr<TarvelVeltraEnvironment> TarvelVeltraEnvironment::getComponent() {
    return std::dynamic_pointer_cast<TarvelVeltraEnvironment>(
        TarvelBase::getComponent("com.qo.tarvel.environment.veltra"));
}
