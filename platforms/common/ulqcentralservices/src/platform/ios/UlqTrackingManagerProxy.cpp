/*
 * Gates the system's tracking authorisation behind three conditions: the OS version, the
 * framework's presence and a declared usage text. Requests and status reads both pass through
 * available(), which compares the running version with a minimum that can be changed from another
 * thread under the mutex. One instance serves the whole process.
 */
#include "platforms/common/ulqcentralservices/src/platform/ios/UlqTrackingManagerProxy.h"

#include <cstdio>
#include <string>
#include <tuple>

#include "hostkit/device/Device.h"
#include "hostkit/log/Log.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/settings/Settings.h"

namespace ulqcentralservices {
namespace {

void logLine(const char* text) { hostkit::log::Write(hostkit::log::Stream::System, text); }

} // namespace

bool OSVersion::operator<(const OSVersion& o) const {
    // Compares part by part from the left: 14.4.9 is below 14.5.0 because 4 < 5 decides before the
    // patch is looked at.
    return std::tie(major, minor, patch) < std::tie(o.major, o.minor, o.patch);
}

OSVersion UlqTrackingManagerProxy::systemVersion() {
    const std::string text = hostkit::device::SystemVersion();
    OSVersion version;
    // Parts that are missing stay 0, so "15.1" reads as 15.1.0 and an unreadable text as 0.0.0.
    std::sscanf(text.c_str(), "%d.%d.%d", &version.major, &version.minor, &version.patch);
    return version;
}

UlqTrackingManagerProxy& UlqTrackingManagerProxy::sharedInstance() {
    // Never deleted, so it stays usable while the process shuts down.
    static UlqTrackingManagerProxy* proxy = new UlqTrackingManagerProxy;
    return *proxy;
}

UlqTrackingManagerProxy::UlqTrackingManagerProxy() {
    if (!loadFramework()) logLine("Can't load ATTrackingManager");
}

bool UlqTrackingManagerProxy::isFrameworkPresent() const { return hostkit::privacy::TrackingFrameworkPresent(); }

bool UlqTrackingManagerProxy::isSimulator() const {
    const std::string machine = hostkit::settings::Get("device.machine", "iPad8,1");
    return machine == "x86_64" || machine == "i386";
}

bool UlqTrackingManagerProxy::loadFramework() {
    if (isFrameworkPresent()) {
        hostkit::log::Write(hostkit::log::Stream::System, "AppTrackingTransparency framework found.",
                            hostkit::log::Level::Info);
        return true;
    }
    logLine("AppTrackingTransparency not found, try loading it.");
    logLine("AppTrackingTransparency still not present!");
    return false;
}

void UlqTrackingManagerProxy::setMinOSForIDFAConsentFlowMajor(int major, int minor, int micro) {
    std::lock_guard lock(mMutex);
    mVersionToShowATTConsentFlow = {major, minor, micro};
}

bool UlqTrackingManagerProxy::available() const {
    OSVersion minimum;
    {
        std::lock_guard lock(mMutex);
        minimum = mVersionToShowATTConsentFlow;
    }
    // "Not below" lets the minimum version itself pass.
    return !(systemVersion() < minimum) && isFrameworkPresent() &&
           hostkit::privacy::TrackingUsageDescribed();
}

void UlqTrackingManagerProxy::requestTrackingAuthorizationWithObject(
    std::function<void(unsigned long status)> completion) {
    // The completion is dropped without a call here, so a caller that needs an answer has to check
    // available() first.
    if (!available()) return;
    hostkit::privacy::RequestTrackingAuthorization([completion = std::move(completion)](int status) {
        if (completion) completion((unsigned long)status);
    });
}

unsigned long UlqTrackingManagerProxy::trackingAuthorizationStatus() const {
    // 0 is also the platform's "not determined"; only available() tells the two apart.
    return available() ? (unsigned long)hostkit::privacy::TrackingAuthorizationStatus() : 0;
}

} // namespace ulqcentralservices
