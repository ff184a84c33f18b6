#pragma once

#include <functional>
#include <mutex>

// The platform's app-tracking authorisation, reached only when the system
// offers it, so the application starts where it is missing.
namespace ulqcentralservices {

struct OSVersion {
    int major = 0, minor = 0, patch = 0;
    bool operator<(const OSVersion& o) const;
};

class UlqTrackingManagerProxy {
public:
    static UlqTrackingManagerProxy& sharedInstance();

    bool isFrameworkPresent() const;
    bool isSimulator() const;
    // Reports whether the framework is there. No library is ever loaded from
    // a path the environment names.
    bool loadFramework();
    void setMinOSForIDFAConsentFlowMajor(int major, int minor, int micro);
    // The OS is at least the minimum version, the framework is there and the
    // application declares why it asks.
    bool available() const;
    // When available, asks and reports the status (0 to 3) on the tracking
    // framework's thread; otherwise does nothing.
    void requestTrackingAuthorizationWithObject(std::function<void(unsigned long status)> completion);
    unsigned long trackingAuthorizationStatus() const;

    // The system's version ("device.systemVersion" of the host settings).
    static OSVersion systemVersion();

private:
    UlqTrackingManagerProxy();

    mutable std::mutex mMutex;
    OSVersion mVersionToShowATTConsentFlow{14, 5, 0};
};

} // namespace ulqcentralservices
