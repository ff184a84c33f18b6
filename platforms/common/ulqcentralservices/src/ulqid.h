#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"

namespace ulqcentralservices {

// Attaches further identities to the player: hands each to the internal
// callback and resends an unchanged one only after an interval.
class UlqID : public IUlqIDExt {
public:
    static constexpr int64_t kDefaultForceUpdateDelta = 604800; // seven days

    UlqID(const LoggerConfig& loggerConfig, std::shared_ptr<Platform> platform, std::string appID,
          int64_t forceUpdateDelta);

    void addIdentity(const std::string& idKey, const std::string& idValue) override;
    void start(std::weak_ptr<IInternalCallback> callback) override;
    void crossPromoAccountLink(const std::string& sourceBundleID, const std::string& sourceUserID) override;

private:
    Logger mLogger;
    std::string mAppID;
    std::weak_ptr<IInternalCallback> mCallback;
    std::shared_ptr<Platform> mPlatform;
    int64_t mForceUpdateDelta;
};

} // namespace ulqcentralservices
