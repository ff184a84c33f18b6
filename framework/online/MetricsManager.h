#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/StructuredData.h"

namespace Vilo {

class NetworkServiceManager;

// The game's telemetry reports: each report is sampled per install against a
// throttle, built as one JSON object of named fields and queued. The upload
// of the queue and the throttles from the studio's service come later; until
// then reports stay queued.
class MetricsManager {
public:
    // One queued report: a tag (0 for every report made) and its object.
    struct Report {
        uint32_t mTag = 0;
        StructuredData mData;
    };

    MetricsManager();
    virtual ~MetricsManager() = default;
    MetricsManager(const MetricsManager&) = delete;
    MetricsManager& operator=(const MetricsManager&) = delete;

    void SetProductName(const std::string& name) { mProductName = name; }
    void SetClientVersion(const std::string& version) { mClientVersion = version; }
    void SetPlatformName(const std::string& name) { mPlatformName = name; }
    void SetSkuCode(const std::string& code) { mSkuCode = code; }
    // The throttle of report types the throttles document does not name.
    void SetDefaultThrottle(double throttle) { mDefaultThrottle = throttle; }
    void Enable(bool on) { mEnabled = on; }

    // Opens a report when reporting is on and the throttle (1 for a forced
    // report, else the default) is above the install's sampling number.
    void BeginReport(const std::string& type, const std::string& version, const bool& force);
    // Fields of the open report; nothing without one.
    void ReportString(const std::string& name, const std::string& text);
    void ReportNumber(const std::string& name, double value);
    void ReportInteger(const std::string& name, int64_t value);
    void ReportBoolean(const std::string& name, bool value);
    void ReportDeviceId(const std::string& name);
    // Closes the open report and queues it ("UnixTime" added when held).
    void EndReport(bool hold);

    // The network service the reports go out through, under its service name.
    void UseNetworkServiceManager(NetworkServiceManager* manager, const std::string& serviceName);
    // The queue stays in memory until uploads exist; saving it and the
    // application's activation are recorded for the host ("metrics").
    void Save();
    void ApplicationActivated();
    void ApplicationDeactivated();

    // The install's hashed device id: Base64 of SHA-256 over the salt, a zero
    // byte and the platform's device identifier; empty without one.
    const std::string& DeviceId() const { return mDeviceId; }

    NetworkServiceManager* mNetworkServiceManager = nullptr; // not owned
    std::string mServiceName;
    std::vector<std::unique_ptr<Report>> mReports; // oldest first
    std::unique_ptr<Report> mOpenReport;
    double mSamplingNumber = 0;
    double mDefaultThrottle = 0;
    bool mEnabled = true;
    std::string mDeviceId;
    std::string mClientVersion;
    std::string mPlatformName = "iOS";
    std::string mProductName;
    std::string mSkuCode;
    // Set by the game once its main menu has finished loading.
    bool mMainMenuLoaded = false;
};

} // namespace Vilo
