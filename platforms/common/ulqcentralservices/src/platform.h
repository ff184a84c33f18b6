#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The one boundary between the portable core of the services SDK and the
// operating system. Each platform implements the same operations; the core
// reaches the system no other way.
namespace ulqcentralservices {

// Options of one HTTP request or download.
struct HTTPOptions {
    int64_t timeoutMs = 60000;
};

// Device facts; the field names are the keys under which they are published.
struct DeviceInfo {
    int32_t deviceTier = -1;
    bool deviceTierFallback = false;
    std::string gpuDeviceVendor;
    std::string gpuDeviceName;
    int32_t cpuCoreCount = 1;
    std::string cpuName;
    std::string screenSize;
    double ramAmount = 0;
    std::string ETC2IfSupported;
};

// App-tracking authorisation state; 2 to 5 are the platform's four states plus 2.
enum class IDFAPermission : int32_t {
    NotApplicable = 0,
    MissingFramework = 1,
    NotDetermined = 2,
    Restricted = 3,
    Denied = 4,
    Authorized = 5,
};

// Keys of the cross-module string store. Init and Destroy are the store's
// commands; the others are keys the modules share.
enum class StringStoreKey : int32_t {
    Init = 0,
    Destroy = 1,
    AnalyticsID = 2,
    RevID = 3,
    UserID = 4,
    IdentityPin = 5,
    PreloadConfig = 6,
    UnderAge = 7,
    Teen = 8,
    PreExistingUnderAge = 9,
    LocationISOCode = 10,
};

// The key's text; empty for a value outside the table.
std::string stringStoreKeyToString(StringStoreKey key);

class Platform {
public:
    using Headers = std::map<std::string, std::string>;
    using HTTPCallback = std::function<void(int status, const std::vector<uint8_t>& body, const Headers& headers)>;
    using DownloadCallback = std::function<void(int code, const std::string& path)>;
    using Task = std::function<void()>;
    using TextCallback = std::function<void(const std::string& text)>;
    using WebViewCallback = std::function<void(const std::string& result, const std::string& error)>;
    using TrackingCallback = std::function<void(IDFAPermission permission)>;
    using CMPInfoCallback = std::function<void(bool shouldShow)>;
    using CMPFormCallback =
        std::function<void(bool privacyOptionsRequired, const std::string& purposeConsents,
                           const std::string& purposeLegitimateInterests, const std::string& vendorConsents,
                           const std::string& additionalConsent, const std::string& error)>;

    virtual ~Platform() = default;

    virtual std::string platformName() const = 0;
    virtual bool isNewInstall() const = 0;
    // Wall-clock and monotonic time from the host clock (virtual in tests).
    virtual int64_t unixTimeSec() const;
    virtual int64_t unixTimeMilliSec() const;
    virtual int64_t steadyTS() const; // nanoseconds
    // The callback gets the HTTP status of any reply, or -1 with an empty
    // body and no headers when the transfer failed; exactly once.
    virtual void sendHTTPRequest(const std::string& url, const std::string& method, const Headers& headers,
                                 const std::string& body, const HTTPOptions& options, HTTPCallback callback) = 0;
    // The callback gets (status, destination) on success, (-1, "") when the
    // transfer failed for good, (-2, "") when the file cannot be put in place.
    virtual void downloadFile(const std::string& url, const std::string& destination, const HTTPOptions& options,
                              DownloadCallback callback, bool flag) = 0;
    virtual void scheduleEvent(int64_t delayMs, Task task) = 0;
    virtual std::string privateFilePath(const std::string& name) const = 0;
    virtual bool removePrivateData(const std::string& path) const = 0;
    virtual std::string getApplicationVersion() const = 0;
    virtual std::string getApplicationID() const = 0;
    virtual bool checkPrivateDirectoryExists(const std::string& path, bool createParents) const = 0;
    // Writes a private file as one step (temporary file, then rename), its
    // folders made first. Names with a ".." step, a leading "/" or a NUL byte
    // are refused and nothing is written.
    virtual void writePrivateData(const std::string& name, size_t count, const uint8_t* bytes);
    // Appends the file's bytes to out and sets count; false with count 0 and
    // out untouched when the file cannot be read or the name is refused.
    virtual bool readPrivateData(const std::string& name, std::vector<uint8_t>& out, size_t* count);
    virtual void readProperties(const std::string& store, const std::vector<std::string>& keys,
                                std::map<std::string, std::string>& out) = 0;
    virtual void writeProperties(const std::string& store, const std::map<std::string, std::string>& values) = 0;
    virtual std::string readSharedProperty(const std::string& key) = 0;
    virtual void md5(size_t count, const uint8_t* bytes, uint8_t out[16]) const = 0;
    virtual void log(int level, const std::string& tag, const std::string& message) const = 0;
    virtual DeviceInfo getDeviceInfo() const = 0;
    virtual std::string getLanguage() const = 0;
    virtual void defaultConsentForm(std::string& url, std::string* meta) const = 0;
    virtual void showConsent(const std::string& config, TextCallback onEvent, TextCallback onComplete) = 0;
    virtual void showWebView(const std::string& url, const std::string& config, WebViewCallback callback) = 0;
    virtual bool supportsAppTrackingTransparency() const = 0;
    virtual void showAppSettings() = 0;
    virtual IDFAPermission requestTrackingStatus() = 0;
    virtual void requestTrackingPermission(TrackingCallback callback) = 0;
    virtual void requestCMPConsentInfo(CMPInfoCallback callback) = 0;
    virtual void showCMPConsentForm(CMPFormCallback callback, bool showPrivacyOptions, bool underAge) = 0;
    virtual std::string getIDFA() const = 0;
    virtual void setMinOSForIDFAConsentFlow(int32_t major, int32_t minor, int32_t micro) = 0;
    virtual std::string generateUUID() = 0;
    virtual std::string getFromStringStore(StringStoreKey key) const = 0;
    virtual void setToStringStore(StringStoreKey key, const std::string& value) = 0;
    virtual void openURL(const std::string& url) = 0;
    virtual void presentToast(const std::string& text) = 0;
    virtual void registerApplicationEvent(TextCallback callback) = 0;
};

// The MD5 digest of Platform::md5 as 32 lower-case hexadecimal digits.
std::string md5Bytes(const Platform& platform, const std::vector<uint8_t>& bytes);
std::string md5Bytes(const Platform& platform, size_t count, const uint8_t* bytes);
std::string md5String(const Platform& platform, const std::string& text);

// True for a private file name that stays inside the private folder: not
// empty, no leading "/", no ".." step, no NUL byte.
bool isSafePrivateName(const std::string& name);

} // namespace ulqcentralservices
