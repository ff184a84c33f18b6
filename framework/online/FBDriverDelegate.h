#pragma once

#include <string>

#include "hostkit/value/Value.h"

namespace Vilo {

class IOSFacebookDriver;

// The adapter the social-network SDK calls back: each of its login and
// dialog callbacks goes to the matching operation of the driver.
class FBDriverDelegate {
public:
    // The driver is not owned and must outlive the adapter.
    explicit FBDriverDelegate(IOSFacebookDriver* driver) : mDriver(driver) {}

    void fbDidLogin();
    void fbDidNotLogin(bool cancelled);
    void fbDidLogout();
    void dialogDidComplete();
    void dialogCompleteWithUrl(const std::string& url);
    void dialogDidNotComplete();
    void dialogDidNotCompleteWithUrl(const std::string& url);
    void dialogDidFailWithError(const hostkit::Error& error);
    bool dialogShouldOpenURLInExternalBrowser(const std::string& url);

    IOSFacebookDriver* mDriver;
};

} // namespace Vilo
