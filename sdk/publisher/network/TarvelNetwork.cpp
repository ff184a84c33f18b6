#include "sdk/publisher/network/TarvelNetwork.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"

std::shared_ptr<TarvelNetwork> TarvelNetwork::getComponent() {
    return std::dynamic_pointer_cast<TarvelNetwork>(TarvelBase::getComponent("com.qo.tarvel.network"));
}
