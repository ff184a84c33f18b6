/*
 * Declares the iOS implementation of Platform, which callers get from createPlatformIOS as a
 * shared pointer to the base class. Network downloads go through a replaceable DownloadTask: one
 * call is one attempt and ends in a DownloadOutcome, whose resumeData can be handed to a later
 * attempt. State that changes after construction is split between two locks, one inside the shared
 * web view table and mMutex in the platform object. The tracking proxy is held by reference, while
 * the consent UI and web pages are held through shared pointers.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platforms/common/ulqcentralservices/src/platform.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UlqConsentUI.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UlqTrackingManagerProxy.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/webview.h"

namespace ulqcentralservices {

// Reports "pause" when the application goes to the background and "resume"
// when it returns, until released.
class UCSApplicationEventProxy {
public:
    // The object can't be copied, so the value in mObserver never has two owners whose destructors
    // would both act on it.
    explicit UCSApplicationEventProxy(std::function<void(const std::string&)> callback); // initWithCallbck
    ~UCSApplicationEventProxy();
    UCSApplicationEventProxy(const UCSApplicationEventProxy&) = delete;
    UCSApplicationEventProxy& operator=(const UCSApplicationEventProxy&) = delete;

private:
    int mObserver;
};

// One attempt at a download, as the URL-loading engine runs it: from the
// start, or from resume data an earlier attempt left.
struct DownloadOutcome {
    // True means the transfer ran to its end, not that the server was content: with
    // hostDownloadTask a 404 reply arrives as ok with status 404, so the receiver must check both.
    bool ok = false;
    int status = 0;                       // the reply's status when ok
    // The engine leaves this file in place after success, so whoever receives the outcome takes
    // charge of moving or deleting it.
    std::string tempFile;                 // the downloaded file when ok
    // Opaque to everyone but the engine that made it. Empty means there is nothing to continue
    // from, and the next attempt has to start at the first byte.
    std::optional<std::string> resumeData; // what a failed attempt leaves to resume from
};
using DownloadTask = std::function<void(const std::string& url, int64_t timeoutMs,
                                        const std::optional<std::string>& resumeData,
                                        std::function<void(const DownloadOutcome&)> done)>;

// The platform boundary on the host's services and simulators.
class IOSPlatform : public Platform, public std::enable_shared_from_this<IOSPlatform> {
public:
    // Takes a getter instead of a controller, so the root controller can be looked up at the
    // moment it is needed. The object must already be owned by a shared_ptr before
    // shared_from_this works, which rules out calling it in this constructor.
    explicit IOSPlatform(std::function<void*()> rootViewControllerGetter);
    ~IOSPlatform() override;

    std::string platformName() const override { return "ios"; }
    bool isNewInstall() const override;
    void sendHTTPRequest(const std::string& url, const std::string& method, const Headers& headers,
                         const std::string& body, const HTTPOptions& options, HTTPCallback callback) override;
    void downloadFile(const std::string& url, const std::string& destination, const HTTPOptions& options,
                      DownloadCallback callback, bool flag) override;
    void scheduleEvent(int64_t delayMs, Task task) override;
    std::string privateFilePath(const std::string& name) const override;
    bool removePrivateData(const std::string& path) const override;
    std::string getApplicationVersion() const override;
    std::string getApplicationID() const override;
    bool checkPrivateDirectoryExists(const std::string& path, bool createParents) const override;
    void readProperties(const std::string& store, const std::vector<std::string>& keys,
                        std::map<std::string, std::string>& out) override;
    void writeProperties(const std::string& store, const std::map<std::string, std::string>& values) override;
    std::string readSharedProperty(const std::string& key) override;
    void md5(size_t count, const uint8_t* bytes, uint8_t out[16]) const override;
    void log(int level, const std::string& tag, const std::string& message) const override;
    DeviceInfo getDeviceInfo() const override { return {}; }
    std::string getLanguage() const override;
    void defaultConsentForm(std::string& url, std::string* meta) const override;
    void showConsent(const std::string& config, TextCallback onEvent, TextCallback onComplete) override;
    void showWebView(const std::string& url, const std::string& config, WebViewCallback callback) override;
    bool supportsAppTrackingTransparency() const override;
    void showAppSettings() override;
    IDFAPermission requestTrackingStatus() override;
    void requestTrackingPermission(TrackingCallback callback) override;
    void requestCMPConsentInfo(CMPInfoCallback callback) override;
    void showCMPConsentForm(CMPFormCallback callback, bool showPrivacyOptions, bool underAge) override;
    std::string getIDFA() const override;
    void setMinOSForIDFAConsentFlow(int32_t major, int32_t minor, int32_t micro) override;
    std::string generateUUID() override;
    std::string getFromStringStore(StringStoreKey key) const override;
    void setToStringStore(StringStoreKey key, const std::string& value) override;
    void openURL(const std::string& url) override;
    void presentToast(const std::string& text) override;
    void registerApplicationEvent(TextCallback callback) override;

    // The engine downloads run on.
    void setDownloadTask(DownloadTask task) { mDownloadTask = std::move(task); }

    // Web pages on screen, by the UUID they were stored under.
    size_t openWebViews() const;
    // Returns a vector of its own, so the caller can walk it without a lock, and its shared
    // pointers keep those pages alive even if the table drops them meanwhile.
    std::vector<std::shared_ptr<UCS_WebView>> webViews() const;
    std::shared_ptr<UlqConsentUI> consentUI() const { return mConsentUI; }

private:
    bool osAtLeastMinimum() const;
    // The remaining retries travel as an argument instead of a member, so downloads running side
    // by side don't share a count.
    void downloadAttempt(const std::string& url, const std::string& destination, int64_t timeoutMs,
                         DownloadCallback callback, int retriesLeft);

    // Not owned: the referenced proxy must outlive this platform.
    UlqTrackingManagerProxy& mTrackingProxy;
    std::function<void*()> mRootViewControllerGetter;
    std::shared_ptr<UlqConsentUI> mConsentUI;
    // The map sits beside its own mutex in one shared block, so code that copies the pointer can
    // still lock and edit the table after the platform itself is gone.
    struct WebViews {
        mutable std::mutex mutex;
        std::map<std::string, std::shared_ptr<UCS_WebView>> byId;
    };
    std::shared_ptr<WebViews> mWebViews = std::make_shared<WebViews>();
    mutable std::mutex mMutex; // guards the two below
    OSVersion mMinOS{14, 5, 0};
    // Holds at most one proxy; assigning a new one destroys the old, which ends its reports.
    std::unique_ptr<UCSApplicationEventProxy> mApplicationEventProxy;
    // setDownloadTask writes this without a lock, so an engine should be installed during setup,
    // before any download can read it from another thread.
    DownloadTask mDownloadTask;
};

std::shared_ptr<Platform> createPlatformIOS(std::function<void*()> rootViewControllerGetter);

namespace testing {
// Forgets the process's consent-management detection, so the next platform
// made starts it again.
void ResetCMPDetection();
} // namespace testing

} // namespace ulqcentralservices
