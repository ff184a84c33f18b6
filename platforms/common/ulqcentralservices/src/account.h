#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"

namespace ulqcentralservices {

// The two settings whose texts (14 and 13 characters) joined make the
// account request key. Never logged.
inline constexpr char kAccountKeySettings[2][32] = {"ucs.accountRequestKey.first", "ucs.accountRequestKey.second"};

// The player's account deletion: ask for it, withdraw it, learn its state.
// Always owned by a shared pointer.
class Account : public IAccountExt, public std::enable_shared_from_this<Account> {
public:
    Account(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig, std::string appID,
            std::string environment, std::string marketplace, const std::string& endpoint,
            std::shared_ptr<NetworkService> network, int64_t timeoutMs);

    void requestAccountOperation(AccountAction action, Callback callback,
                                 const std::map<std::string, std::string>& ids) override;

    // "key=value|..." over the members in key order, objects flattened with
    // their name before each inner key; what "hash" signs.
    static std::string signingText(const Json& request);

private:
    std::string queryText(const std::string& userID) const;

    std::shared_ptr<Platform> mPlatform;
    Logger mLogger;
    std::string mBaseURL;
    std::string mAppID;
    std::string mEnvironment;
    std::string mMarketplace;
    std::shared_ptr<NetworkService> mNetwork;
    int64_t mTimeoutMs;
};

// HMAC-SHA256 of the text under the key joined from two settings, as 64
// lower-case hexadecimal digits.
std::string signWithSettingsKey(const char* firstSetting, const char* secondSetting, const std::string& text);

} // namespace ulqcentralservices
