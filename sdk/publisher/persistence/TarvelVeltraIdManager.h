#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"
#include "sdk/publisher/iOS/Base/TarvelError.h"

#include <memory>
#include <optional>
#include <string>

// The player's two backend ids, registered under "com.qo.tarvel.veltraidmanager":
// the device's anonymous id, and the current id (the anonymous one unless a
// caller logged in with an id of its own).
class TarvelVeltraIdManager : public TarvelComponent {
public:
    static std::shared_ptr<TarvelVeltraIdManager> getComponent();

    virtual std::optional<std::string> getVeltraId() = 0;
    virtual std::optional<std::string> getAnonymousVeltraId() = 0;
    virtual TarvelErrorRef loginWithVeltraId(const std::string& veltraId, const std::string& authenticator) = 0;
    virtual TarvelErrorRef logoutFromAuthenticator(const std::string& authenticator) = 0;
};

// Errors of the domain "TarvelVeltraIdManager".
class TarvelVeltraIdManagerError {
public:
    enum Code : int64_t {
        WRONG_AUTHENTICATOR = 5000,
        ALREADY_IN_STATE = 5001,
        ID_NOT_NUMERIC = 5002,
        AUTHENTICATOR_REQUIRED = 5003,
    };
    static TarvelErrorRef errorWithErrorCode(int64_t code, const std::string& reason);
};
