#pragma once

#include <memory>
#include <string>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"

namespace ulqcentralservices {

// Registers the revenue id the SDK uses for a player with the revenue-id
// service and learns the platform on which that id was first seen.
class RevIDService : public IRevIDService {
public:
    RevIDService(const LoggerConfig& loggerConfig, std::shared_ptr<NetworkService> network, std::string applicationId,
                 std::string platformName, const std::string& endpoint);

    // The callback runs exactly once: at once for bad arguments, otherwise on
    // the network layer's completion thread.
    void queryRevID(const std::string& userID, bool alias, const std::string& revID, Callback callback) override;

private:
    Logger mLogger;
    std::shared_ptr<NetworkService> mNetwork;
    std::string mApplicationId;
    std::string mUrl;
    std::string mPlatformName;
};

} // namespace ulqcentralservices
