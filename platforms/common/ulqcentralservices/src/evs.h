#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"

namespace ulqcentralservices {

// E-mail verification with a PIN: the PIN request goes to the internal
// callback, the PIN check and the state query to the verification service.
// Always owned by a shared pointer.
class EVS : public IEVSExt, public std::enable_shared_from_this<EVS> {
public:
    EVS(const LoggerConfig& loggerConfig, std::string appID, std::string environment, const std::string& endpoint,
        std::shared_ptr<NetworkService> network);

    void requestPin(const std::string& email, Callback callback) override;
    void verifyPin(const std::string& pin, const std::string& email, Callback callback) override;
    void checkState(Callback callback) override;
    void start(std::weak_ptr<IInternalCallback> callback) override;
    void setUserID(const std::string& userID) override;

    // An "@" with a "." at or after it.
    static bool is_email(const std::string& email);

private:
    // The user id, or empty after answering the validation failure.
    std::string validate(const std::string* email, const Callback& callback) const;

    Logger mLogger;
    std::string mBaseURL;
    std::string mAppID;
    std::string mEnvironment;
    std::shared_ptr<NetworkService> mNetwork;
    mutable std::mutex mMutex; // guards the two below
    std::string mUserID;
    std::weak_ptr<IInternalCallback> mCallback;
};

} // namespace ulqcentralservices
