#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platforms/common/ulqcentralservices/src/json.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"
#include "platforms/common/ulqcentralservices/src/platform.h"
#include "platforms/common/ulqcentralservices/src/records.h"

namespace ulqcentralservices {

// Gets one payload file of a tag for the tag services: from the cache when
// the file is there with the right digest, else downloaded. A downloaded file
// is listed only when its MD5 equals the descriptor's hash; otherwise it is
// removed and the payload fails, so no unchecked file is ever handed out.
struct PayloadFetcher {
    // error is empty on success; ownerAlive tells whether the service that
    // asked still lives when the answer comes.
    using Callback = std::function<void(const std::string& error, const PayloadData& data, bool ownerAlive)>;

    std::shared_ptr<Platform> platform;
    std::shared_ptr<NetworkService> network;
    std::shared_ptr<const Logger> logger;
    int64_t timeoutMs = 60000;
    bool useDownloadManager = false;
    std::string logPrefix; // how the cache-hit and download lines begin

    // A null descriptor names no payload: nothing happens and the callback is
    // not called. Otherwise the callback is called once.
    void fetch(std::weak_ptr<const void> owner, const std::string& tag, const std::string& payloadName,
               const Json& descriptor, Callback callback) const;
};

} // namespace ulqcentralservices
