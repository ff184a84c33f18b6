#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"

#include <memory>
#include <optional>
#include <string>

// Network status values.
enum TarvelNetworkStatus : int {
    TARVEL_NETWORK_UNKNOWN = 0,
    TARVEL_NETWORK_NONE = 1,
    TARVEL_NETWORK_DEAD = 2,
    TARVEL_NETWORK_OK = 3,
};

// The SDK's network component, registered under "com.qo.tarvel.network". It
// posts TARVEL_NOTIFICATION_NETWORK_STATUS_CHANGE, with itself as sender,
// whenever its status changes.
class TarvelNetwork : public TarvelComponent {
public:
    // The registered network component, or null (then the status is unknown).
    static std::shared_ptr<TarvelNetwork> getComponent();

    virtual TarvelNetworkStatus getNetworkStatus() = 0;
    // The system HTTP proxy, "host" or "host:port"; nothing without one.
    virtual std::optional<std::string> getHttpProxy() = 0;
};
