#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/MTRand.h"
#include "framework/foundation/StructuredData.h"
#include "framework/online/NetworkServiceManager.h"
#include "framework/online/NotificationManager.h"

namespace Vilo {

class ViloURL;

// The hashed form of a device identifier: standard Base64 of SHA-256 over the
// salt (setting "metrics.deviceIdSalt"), one zero byte, then the identifier.
std::string Hash(const std::string& id);

// The game's telemetry reports. Each report is sampled per install against
// a throttle from the studio's throttle service, built as one JSON object of
// named fields and queued; the queue survives restarts in the file "MC" of
// the data folder and is uploaded as JSON lines in one multipart form post.
// Each report is also handed to the analytics hook (MetricsAnalytics.h).
// The manager also gives the install's hashed device id. Main thread only.
class MetricsManager : public NetworkServiceListener, public NotificationListener {
public:
    // One queued report: its tag and its object.
    struct Report {
        uint32_t mTag = 0;
        StructuredData mData;
    };

    // Tag bit of a report already handed to the analytics hook; it stays set
    // in the queue file, so a report whose upload failed is never handed over
    // a second time.
    static constexpr uint32_t kTagForwarded = 1;
    static constexpr size_t kReportLimit = 1000;
    // Seconds between two fetches of the throttles.
    static constexpr double kThrottleFetchInterval = 3600;
    // The schema the throttle service's reply is validated against, registered
    // under the name "Mero".
    static const char* const sThrottlesSchemaJSON;

    MetricsManager();
    virtual ~MetricsManager();
    MetricsManager(const MetricsManager&) = delete;
    MetricsManager& operator=(const MetricsManager&) = delete;

    // Requests go through this manager (owned by the caller) on that channel.
    void UseNetworkServiceManager(NetworkServiceManager* manager, const std::string& channelName);
    // Without a manager: the default one on the default channel.
    void EnsureNetworkServiceManager();

    void SetProductName(const std::string& name) { mProductName = name; }
    void SetClientVersion(const std::string& version) { mClientVersion = version; }
    void SetPlatformName(const std::string& name) { mPlatformName = name; }
    // Kept, not sent.
    void SetSkuCode(const std::string& code) { mSkuCode = code; }
    // The throttle of report types the throttles document does not name.
    void SetDefaultThrottle(double throttle) { mDefaultThrottle = throttle; }
    // Turns report creation and throttle fetching on or off.
    void Enable(bool on) { mEnabled = on; }
    // A developer aid: each queued report is also written to the log.
    void SetDebugEnabled(bool on) { mDebugEnabled = on; }

    // Opens a report when reporting is on and the type's throttle (from the
    // throttles document, else 1 for a forced report or the default
    // throttle) is above the install's sampling number. An open report is
    // discarded first.
    void BeginReport(const std::string& type, const std::string& version, const bool& force);
    // Fields of the open report; nothing without one.
    void ReportString(const std::string& name, const std::string& text);
    void ReportNumber(const std::string& name, double value);
    void ReportInteger(const std::string& name, int64_t value);
    void ReportBoolean(const std::string& name, bool value);
    void ReportDeviceId(const std::string& name);
    // Closes and queues the open report ("UnixTime" added when held or
    // offline); then, unless held, sends the queue.
    void EndReport(bool hold);

    // Uploads the queue. The reports stay queued until the upload is answered
    // with a 2xx status; one upload runs at a time.
    void SendReports();
    // The queue as an upload carries it: each report as compact JSON, joined
    // by CR LF.
    std::string UploadText() const;
    // Asks the throttle service for the product's throttles.
    void RequestThrottles();
    // The type's throttle from the throttles document, else the fallback.
    double GetThrottleValue(const std::string& type, double fallback) const;

    // Hash() of the platform's device identifier; empty without one.
    const std::string& DeviceId() const { return mDeviceId; }

    // The queue file: Save writes the whole state; Restore reads it back and
    // returns the version read, 0 when the file is missing or unreadable.
    void Save();
    int Restore();
    void ClearReports();

    // Launch sources: a URL of the application's own scheme (claimed), or a
    // remote notification's payload.
    bool HandleOpenURL(const ViloURL& url);
    void DidReceiveRemoteNotification(const StructuredData* payload) override;
    void ApplicationActivated();
    void ApplicationDeactivated();

    void ServiceRequestValidated(const StructuredData* document, const void* userData) override;
    void ServiceRequestCompleted(const StructuredData* document, const void* userData) override;
    void ServiceRequestCompleted(ImageLib::Image*& image, const void* userData) override;
    void ServiceRequestCompleted(const Buffer* buffer, const void* userData) override;
    void ServiceRequestFailed(const StructuredData* document, const void* userData) override;

    NetworkServiceManager* mNetworkServiceManager = nullptr; // not owned
    std::string mServiceName;                                // the channel
    MTRand mRandom;
    std::string mDeviceId;
    StructuredData mThrottles;
    int64_t mLastThrottleFetch = 0;
    double mDefaultThrottle = 0;
    double mSamplingNumber = 0;
    bool mEnabled = true;
    bool mDebugEnabled = false;
    std::string mThrottleServiceURL;
    std::string mUploadURL;
    std::string mClientVersion;
    std::string mPlatformName = "iOS";
    std::string mProductName;
    std::string mSkuCode;
    std::string mStoredTag;
    std::string mLaunchSource[4]; // "st", "sst1", "sst2", "sst3"
    std::vector<std::unique_ptr<Report>> mReports; // oldest first
    std::unique_ptr<Report> mOpenReport;
    // Reports at the front of the queue that the running upload carries.
    size_t mUploading = 0;
    bool mUploadRunning = false;
    // Set by the game once its main menu has finished loading.
    bool mMainMenuLoaded = false;

private:
    void RegisterThrottlesSchema();
    // Drops the oldest reports beyond the limit.
    void TrimReports();
    // The end of the running upload: its reports leave the queue when sent.
    void UploadEnded(bool sent);
    bool NetworkReachable() const;
    void ReadSharedKeychainItem();
};

} // namespace Vilo
