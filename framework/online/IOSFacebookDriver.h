#pragma once

#include <cstdint>
#include <string>

#include "framework/online/BaseFacebookDriver.h"
#include "hostkit/value/Value.h"

namespace Vilo {

// The social-network SDK's login object, as the driver reads it after a
// login.
class FacebookLogin {
public:
    virtual std::string AccessToken() const = 0;
    // Seconds since 1970.
    virtual double ExpirationDate() const = 0;

protected:
    ~FacebookLogin() = default;
};

// The iOS social-network driver's side of the SDK's callbacks, which reach
// it through an FBDriverDelegate. The access token is kept in memory only:
// it is never written to the registry, a file or the log.
class IOSFacebookDriver : public BaseFacebookDriver {
public:
    // The login object is not owned and must outlive the driver.
    explicit IOSFacebookDriver(FacebookLogin* facebook) : mFacebook(facebook) {}

    // Keeps the login's access token and its expiry in whole seconds.
    void FbDidLogin();
    void FbDidNotLogin(bool cancelled);
    // Forgets the user id and the login, then tells the login listener.
    void FbDidLogout();
    // Forgets the access token and its expiry.
    void ClearLogin();

    // Completed with an empty object.
    void DialogDidComplete();
    // Completed with an object of the link's query parameters (name → value).
    void DialogCompleteWithUrl(const std::string& url);
    void DialogDidNotComplete();
    void DialogDidNotCompleteWithUrl(const std::string& url);
    // Failed with {"code", "domain", "description" (when the error has one)}.
    void DialogDidFailWithError(const hostkit::Error& error);
    bool DialogShouldOpenURLInExternalBrowser(const std::string& url);

    const std::string& AccessToken() const { return mAccessToken; }
    int64_t ExpirationDate() const { return mExpirationDate; }

    FacebookLogin* mFacebook; // not owned
    std::string mUserId;

private:
    std::string mAccessToken;
    int64_t mExpirationDate = 0;
};

} // namespace Vilo
