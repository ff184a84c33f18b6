#pragma once

#include <memory>
#include <string>

#include "platforms/common/ulqcentralservices/src/json.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"
#include "platforms/common/ulqcentralservices/src/platform.h"
#include "platforms/common/ulqcentralservices/src/records.h"

// Fetches a module's configuration tag into the tag cache before the module
// asks for it, and announces the outcome as "configPreloaded" on the shared
// bus. Downloads no payloads and reports nothing else.
namespace ulqcentralservices {

inline constexpr int64_t kPreloadTimeoutMs = 3000;

void preload_config(std::shared_ptr<Platform> platform, std::shared_ptr<NetworkService> network,
                    const std::string& appID, const std::string& baseURL, const std::string& environment,
                    const std::string& marketplace, const Logger& logger, const std::string& tagName,
                    const std::string& sdkName);
// Stores a successful reply (only the set restored when just its hash came)
// and publishes the outcome, stored or not.
void onLoad(Platform& platform, const std::string& tagName, bool success, const Json& data,
            const GetTagOutput& cached, const std::string& sdkName);
void publishEvent(bool success, const std::string& tagName, const std::string& sdkName);

} // namespace ulqcentralservices
