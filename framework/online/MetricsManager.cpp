/*
 * Samples, queues, stores and uploads telemetry reports. BeginReport decides whether mOpenReport
 * exists, the Report calls fill it, and EndReport moves it to the back of mReports. SendReports
 * uploads the whole queue and notes in mUploading how many reports at its front are under way; the
 * service callbacks tell upload replies from throttle replies by the user data pointer, and
 * UploadEnded settles the queue. Throttle replies replace mThrottles, which steers later
 * BeginReport calls. Save and Restore share one byte layout and must be changed together.
 */
#include "framework/online/MetricsManager.h"

#include <algorithm>
#include <cstring>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Base64.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/JsonWriter.h"
#include "framework/foundation/SHA256.h"
#include "framework/online/MetricsAnalytics.h"
#include "framework/platform/ios/IServiceDrivers.h"
#include "framework/platform/ios/app/ViloURL.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/keychain/Keychain.h"
#include "hostkit/log/Log.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

namespace {

constexpr uint32_t kQueueMagic = 0x4D4D5243; // "CRMM"
constexpr uint32_t kQueueVersion = 2;
constexpr const char* kQueueFileName = "MC";
constexpr const char* kThrottlesSchemaName = "Mero";
// The smallest stored report: its tag and an empty tree (magic, version,
// string area length, record count).
constexpr int kSmallestStoredReport = 4 + 16;
constexpr const char* kLaunchSourceKeys[4] = {"st", "sst1", "sst2", "sst3"};

// The user data that marks an upload's reply; throttle replies carry none.
const char kUploadMarker = 0;

int64_t Now() { return static_cast<int64_t>(hostkit::clock::WallSeconds()); }

// A missing driver and a missing identifier both give an empty text, for which the constructor
// leaves mDeviceId empty instead of hashing it.
std::string PlatformDeviceIdentifier() {
    IDiagDriver* diag = gViloAppBase != nullptr ? gViloAppBase->mDiagDriver : nullptr;
    const char* id = diag != nullptr ? diag->GetInfoString(INFO_DEVICE_ID) : nullptr;
    return id != nullptr ? id : "";
}

std::string QueueFilePath() { return GetAppDataFolder() + kQueueFileName; }

} // namespace

std::string Hash(const std::string& id) {
    const std::string salt = hostkit::settings::Get("metrics.deviceIdSalt", "plovendarqus742#5");
    SHA256Context context;
    SHA256Init(&context);
    // The extra byte is the terminating zero of c_str(). It keeps salt and identifier apart: salt
    // "ab" with id "c" hashes other bytes than salt "a" with id "bc". A change to the salt or to
    // this layout gives each install a new device id.
    SHA256Update(&context, reinterpret_cast<const unsigned char*>(salt.c_str()), static_cast<unsigned>(salt.size() + 1));
    SHA256Update(&context, reinterpret_cast<const unsigned char*>(id.data()), static_cast<unsigned>(id.size()));
    unsigned char digest[32];
    SHA256Final(&context, digest);
    std::string text(Base64::SizeForEncodeBuffer(sizeof(digest)), '\0');
    const long length = Base64().Encode(reinterpret_cast<unsigned char*>(text.data()), digest, sizeof(digest));
    // The buffer is sized before encoding, so the text is cut to the length that Encode reports.
    text.resize(static_cast<size_t>(length));
    return text;
}

const char* const MetricsManager::sThrottlesSchemaJSON =
    R"({"type":"object","Throttles":{"type":"object","additionalProperties":{"type":"object","properties":)"
    R"({"value":{"type":"number","required":true},"admin":{"type":"boolean","required":false}}}}})";

MetricsManager::MetricsManager()
    : mThrottleServiceURL(hostkit::settings::Get("metrics.throttleURL", "")),
      mUploadURL(hostkit::settings::Get("metrics.uploadURL", "")) {
    if (NotificationManager* notifications = NotificationManager::SharedNotificationManagerOptional())
        notifications->AddListener(this);
    if (iPhoneOSAppDriver* driver = GetAppDriver()) {
        driver->mOpenURLEvent.Connect(this, &MetricsManager::HandleOpenURL);
        driver->mBecameActiveEvent.Connect(this, &MetricsManager::ApplicationActivated);
        driver->mResignActiveFinishedEvent.Connect(this, &MetricsManager::ApplicationDeactivated);
    }
    // This draw lasts only when no stored number can be restored; otherwise Restore replaces it,
    // which keeps an install in or out of a sample across restarts.
    mRandom.SRand(static_cast<unsigned long>(Now()));
    mSamplingNumber = static_cast<double>(mRandom.Next()) / 2147483647.0;
    const std::string id = PlatformDeviceIdentifier();
    if (!id.empty()) mDeviceId = Hash(id);
    if (gViloAppBase != nullptr) {
        mProductName = gViloAppBase->mProdName;
        mClientVersion = gViloAppBase->mProductVersion;
    }
    // Zero also covers a file read only in part, so the reports kept from it are written back at
    // once. The keychain item is read last: it is looked up by mDeviceId, set above, and its
    // sampling number overrides the restored one.
    if (Restore() == 0) Save();
    ReadSharedKeychainItem();
}

MetricsManager::~MetricsManager() {
    // Reports of an upload that is still unanswered are in the queue too, so they are stored and
    // go out again in a later run. An open report is not stored.
    Save();
    // Replies still on their way must not reach a manager that is gone; only
    // a channel of our own can be cancelled without touching other callers.
    if (mNetworkServiceManager != nullptr && !mServiceName.empty())
        mNetworkServiceManager->CancelRequests(mNetworkServiceManager->GetChannel(mServiceName.c_str()));
    if (NotificationManager* notifications = NotificationManager::SharedNotificationManagerOptional())
        notifications->RemoveListener(this);
    if (iPhoneOSAppDriver* driver = GetAppDriver()) {
        driver->mOpenURLEvent.Disconnect(this, &MetricsManager::HandleOpenURL);
        driver->mBecameActiveEvent.Disconnect(this, &MetricsManager::ApplicationActivated);
        driver->mResignActiveFinishedEvent.Disconnect(this, &MetricsManager::ApplicationDeactivated);
    }
}

void MetricsManager::UseNetworkServiceManager(NetworkServiceManager* manager, const std::string& channelName) {
    mNetworkServiceManager = manager;
    mServiceName = channelName;
    // Each manager needs the schema registered, because RequestThrottles refers to it by name
    // only.
    RegisterThrottlesSchema();
}

void MetricsManager::EnsureNetworkServiceManager() {
    if (mNetworkServiceManager != nullptr) return;
    // The empty channel name makes requests leave out "channel" and keeps the destructor from
    // cancelling on a channel shared with others.
    UseNetworkServiceManager(NetworkServiceManager::DefaultNetworkServiceManager(), std::string());
}

void MetricsManager::RegisterThrottlesSchema() {
    if (mNetworkServiceManager != nullptr)
        mNetworkServiceManager->RegisterSchemaJSON(kThrottlesSchemaName, sThrottlesSchemaJSON, nullptr);
}

double MetricsManager::GetThrottleValue(const std::string& type, double fallback) const {
    if (!mThrottles.Readable() || mThrottles.Empty()) return fallback;
    const StructuredData::Value* throttles = mThrottles.ObjectForPath("$.Throttles");
    const StructuredData::Value* entry = throttles != nullptr ? throttles->ValueForName(type.c_str()) : nullptr;
    if (entry == nullptr) return fallback;
    // A type that is listed without a "value" gets mDefaultThrottle, not the caller's fallback, so
    // even a forced report must then pass the default throttle.
    return entry->NumberForName("value", mDefaultThrottle);
}

void MetricsManager::BeginReport(const std::string& type, const std::string& version, const bool& force) {
    mOpenReport.reset();
    // With a sampling number of 0.25, a throttle of 0.3 opens the report and one of 0.25 or less
    // does not. A forced type missing from the document uses 1.0, but a type the document lists
    // keeps its listed throttle, forced or not.
    const double value = GetThrottleValue(type, force ? 1.0 : mDefaultThrottle);
    // Written as a negated comparison so that a NaN throttle opens nothing.
    if (!mEnabled || !(value > mSamplingNumber)) return;
    mOpenReport = std::make_unique<Report>();
    StructuredData& data = mOpenReport->mData;
    data.BeginObject();
    data.AddString("MetricsType", type);
    data.AddString("MetricsVersion", version);
    data.AddString("ClientVersion", mClientVersion);
    data.AddString("PlatformName", mPlatformName);
    data.AddString("ProductName", mProductName);
    // Records the throttle that let the report through, not the install's own sampling number.
    data.AddNumber("SamplingProb", value);
}

void MetricsManager::ReportString(const std::string& name, const std::string& text) {
    if (mOpenReport) mOpenReport->mData.AddString(name.c_str(), text);
}

void MetricsManager::ReportNumber(const std::string& name, double value) {
    if (mOpenReport) mOpenReport->mData.AddNumber(name.c_str(), value);
}

void MetricsManager::ReportInteger(const std::string& name, int64_t value) {
    if (mOpenReport) mOpenReport->mData.AddInteger(name.c_str(), value);
}

void MetricsManager::ReportBoolean(const std::string& name, bool value) {
    if (mOpenReport) mOpenReport->mData.AddBoolean(name.c_str(), value);
}

void MetricsManager::ReportDeviceId(const std::string& name) { ReportString(name, mDeviceId); }

void MetricsManager::EndReport(bool hold) {
    if (mOpenReport) {
        StructuredData& data = mOpenReport->mData;
        // A report that will wait in the queue needs its own time, as its arrival no longer tells
        // when it was made.
        if (hold || !NetworkReachable()) data.AddNumber("UnixTime", hostkit::clock::WallSeconds());
        data.EndObject();
        if (mDebugEnabled) {
            std::string text = "Metrics report: ";
            JsonWriter().Append(text, data.Root());
            hostkit::log::Write(hostkit::log::Stream::Out, text);
        }
        mReports.push_back(std::move(mOpenReport));
    }
    // Runs even if sampling opened no report, so that earlier held reports still get their chance
    // to leave.
    if (!hold) SendReports();
}

bool MetricsManager::NetworkReachable() const {
    IHttpDriver* http = gViloAppBase != nullptr ? gViloAppBase->mHttpDriver : nullptr;
    // Without an HTTP driver the network counts as down, and reports simply stay queued.
    return http != nullptr && http->GetNetworkStatus() != 0;
}

void MetricsManager::TrimReports() {
    if (mReports.size() <= kReportLimit) return;
    const size_t excess = mReports.size() - kReportLimit;
    mReports.erase(mReports.begin(), mReports.begin() + static_cast<std::ptrdiff_t>(excess));
    // The dropped reports come from the front, where those under way sit, so their count shrinks
    // too. With 1003 reports, 1000 of them uploading, 3 are dropped and mUploading becomes 997;
    // otherwise a successful reply would also remove 3 reports that were never sent.
    mUploading -= std::min(mUploading, excess);
}

void MetricsManager::SendReports() {
    // Comes before the early return, so the queue is bounded even while offline or during a
    // running upload.
    TrimReports();
    if (mUploadRunning || mReports.empty() || !NetworkReachable()) return;
    for (const std::unique_ptr<Report>& report : mReports) {
        if ((report->mTag & kTagForwarded) != 0) continue;
        ForwardMetricsEvent(report->mData.Root());
        // Marked before the upload's outcome is known: a failed upload sends the report again but
        // does not hand it to the hook again.
        report->mTag |= kTagForwarded;
    }
    const std::string text = UploadText();
    // Reports queued from now on land behind this count. If 3 are uploading and 2 more arrive, a
    // 2xx reply removes the first 3 and leaves the 2. Both fields are set before MakeRequest, so a
    // reply delivered during that call would find them ready.
    mUploading = mReports.size();
    mUploadRunning = true;

    EnsureNetworkServiceManager();
    StructuredData request;
    request.BeginObject();
    request.AddString("url", mUploadURL);
    if (!mServiceName.empty()) request.AddString("channel", mServiceName);
    request.BeginObject("formData");
    request.AddString("data", text);
    request.EndObject();
    request.EndObject();
    mNetworkServiceManager->MakeRequest(&request, this, &kUploadMarker);
}

std::string MetricsManager::UploadText() const {
    const JsonWriter writer;
    std::string text;
    for (const std::unique_ptr<Report>& report : mReports) {
        // The separator goes between reports only: three reports have two CR LF and none at the
        // end.
        if (!text.empty()) text += "\r\n";
        writer.Append(text, report->mData.Root());
    }
    return text;
}

void MetricsManager::UploadEnded(bool sent) {
    // On failure the reports keep their place at the front, and the next SendReports takes them
    // along with newer ones.
    if (sent)
        mReports.erase(mReports.begin(),
                       mReports.begin() + static_cast<std::ptrdiff_t>(std::min(mUploading, mReports.size())));
    mUploading = 0;
    mUploadRunning = false;
    TrimReports();
}

void MetricsManager::RequestThrottles() {
    EnsureNetworkServiceManager();
    StructuredData request;
    request.BeginObject();
    request.AddString("url", mThrottleServiceURL);
    // Product "Foo" on platform "iOS" asks for "/v2/foo-ios.json".
    request.AddString("path", "/v2/" + Lower(mProductName) + "-" + Lower(mPlatformName) + ".json");
    if (!mServiceName.empty()) request.AddString("channel", mServiceName);
    request.AddString("schema", kThrottlesSchemaName);
    request.EndObject();
    mNetworkServiceManager->MakeRequest(&request, this, nullptr);
}

void MetricsManager::ServiceRequestValidated(const StructuredData* document, const void* userData) {
    // An upload's reply may arrive as a validated document as well; it must end the upload and not
    // replace the throttles.
    if (userData == &kUploadMarker) {
        ServiceRequestCompleted(document, userData);
        return;
    }
    if (document == nullptr) return;
    mThrottles = *document;
    // Only a received document moves the fetch time, so after a failed fetch the next activation
    // may try again.
    mLastThrottleFetch = Now();
}

// Any reply to an upload ends it; its status says whether the reports went.
void MetricsManager::ServiceRequestCompleted(const StructuredData*, const void* userData) {
    if (userData != &kUploadMarker) return;
    // Without a manager the status is 0, which counts as not sent and keeps the reports.
    const int status = mNetworkServiceManager != nullptr ? mNetworkServiceManager->DeliveringStatus() : 0;
    UploadEnded(status >= 200 && status < 300);
}

void MetricsManager::ServiceRequestCompleted(ImageLib::Image*&, const void* userData) {
    // The body of an upload's reply does not matter, whatever its type. The cast selects the
    // overload above, since a bare nullptr would be ambiguous.
    ServiceRequestCompleted(static_cast<const StructuredData*>(nullptr), userData);
}

void MetricsManager::ServiceRequestCompleted(const Buffer*, const void* userData) {
    ServiceRequestCompleted(static_cast<const StructuredData*>(nullptr), userData);
}

void MetricsManager::ServiceRequestFailed(const StructuredData*, const void* userData) {
    // A failed throttle request needs no handling: the throttles already held stay in use.
    if (userData == &kUploadMarker) UploadEnded(false);
}

void MetricsManager::ApplicationActivated() {
    const int64_t now = Now();
    // If the clock was set back, the last fetch would lie in the future and block fetching until
    // that time came round; pulling it to now limits the wait to one interval. The field starts at
    // 0 and is not stored, so the first activation of a run fetches when enabled and online.
    if (now < mLastThrottleFetch) mLastThrottleFetch = now;
    if (mEnabled && NetworkReachable() && static_cast<double>(now - mLastThrottleFetch) > kThrottleFetchInterval)
        RequestThrottles();
}

void MetricsManager::ApplicationDeactivated() {
    // Launch sources describe one stretch of activity, so they are cleared before the next. The
    // save matters here because iOS may end a suspended application without further notice.
    for (std::string& source : mLaunchSource) source.clear();
    Save();
}

bool MetricsManager::HandleOpenURL(const ViloURL& url) {
    ViloURL query = url; // its query is parsed on first read, so it needs a copy of its own
    const std::string ownScheme = Lower(GetBundleIdentifier());
    if (!ownScheme.empty() && url.Scheme() == ownScheme) {
        // All four sources are overwritten, so none is left over from an earlier launch.
        for (int i = 0; i < 4; ++i) mLaunchSource[i] = query.QueryValueForKey(kLaunchSourceKeys[i]);
        return true;
    }
    // These URLs are claimed without touching the launch sources.
    return url.Scheme().starts_with("fb") && url.Host() == "authorize";
}

void MetricsManager::DidReceiveRemoteNotification(const StructuredData* payload) {
    mLaunchSource[0] = "RemoteNotification";
    // Elements 0 to 2 of the payload's "sst" array fill slots 1 to 3; a missing payload empties
    // them, while slot 0 still names the notification.
    for (int i = 1; i < 4; ++i) {
        const std::string path = "$.sst[" + std::to_string(i - 1) + "]";
        mLaunchSource[i] = payload != nullptr ? payload->StringForPath(path.c_str(), "") : "";
    }
}

void MetricsManager::ClearReports() {
    mReports.clear();
    // mUploadRunning stays as it is: a running upload still ends with its reply, and with a count
    // of 0 that reply removes no report queued since.
    mUploading = 0;
}

void MetricsManager::Save() {
    if (gViloAppBase == nullptr) return;
    Buffer buffer;
    // Restore reads these fields in exactly this order; a change of layout needs a new
    // kQueueVersion and a branch for the older one there.
    buffer.WriteLong(static_cast<int>(kQueueMagic));
    buffer.WriteLong(static_cast<int>(kQueueVersion));
    buffer.WriteDouble(mSamplingNumber);
    buffer.WriteString(mStoredTag);
    mThrottles.WriteToBuffer(&buffer);
    buffer.WriteLong(static_cast<int>(mReports.size()));
    for (const std::unique_ptr<Report>& report : mReports) {
        buffer.WriteLong(static_cast<int>(report->mTag));
        report->mData.WriteToBuffer(&buffer);
    }
    gViloAppBase->WriteBufferToFile(QueueFilePath(), &buffer);
}

// Nothing of the file is taken unless its header reads whole: a known
// version, a sampling number in [0, 1] and a readable throttles tree. The
// report count is bounded by the bytes left, and the reading stops at the
// first damaged report, keeping the ones before it; the file then counts as
// unreadable (0) so that it is written again.
int MetricsManager::Restore() {
    // The queue in memory is emptied even if no file can be read afterwards.
    ClearReports();
    Buffer buffer;
    if (gViloAppBase == nullptr || !gViloAppBase->ReadBufferFromFile(QueueFilePath(), &buffer)) return 0;
    // 16 bytes hold the magic, the version and the sampling number (4 + 4 + 8), so these reads
    // stay within the data.
    if (buffer.GetBytesAvailable() < 16 || static_cast<uint32_t>(buffer.ReadLong()) != kQueueMagic) return 0;
    const uint32_t version = static_cast<uint32_t>(buffer.ReadLong());
    if (version > kQueueVersion) return 0;
    const double sampling = buffer.ReadDouble();
    if (!(sampling >= 0 && sampling <= 1)) return 0;
    // Before version 2 the file held a 4-byte number here and no stored tag; the number is skipped
    // and the tag becomes "0".
    if (version < 2) buffer.ReadLong();
    std::string storedTag = version < 2 ? "0" : buffer.ReadString();
    StructuredData throttles;
    if (buffer.GetBytesAvailable() < 4 || !throttles.ReadFromBuffer(&buffer) || buffer.GetBytesAvailable() < 4)
        return 0;
    // Members change only from here on, so a rejected header leaves the drawn sampling number and
    // the current throttles in place.
    mSamplingNumber = sampling;
    mStoredTag = std::move(storedTag);
    mThrottles = std::move(throttles);

    const uint32_t count = static_cast<uint32_t>(buffer.ReadLong());
    // With 50 bytes left and a count of 3, at most 50 / 20 = 2 reports can follow, so 2 are tried
    // and the file counts as damaged.
    const uint32_t readable =
        std::min(count, static_cast<uint32_t>(buffer.GetBytesAvailable() / kSmallestStoredReport));
    bool whole = readable == count;
    for (uint32_t i = 0; i < readable; ++i) {
        auto report = std::make_unique<Report>();
        report->mTag = static_cast<uint32_t>(buffer.ReadLong());
        if (!report->mData.ReadFromBuffer(&buffer)) {
            whole = false;
            break;
        }
        mReports.push_back(std::move(report));
    }
    TrimReports();
    return whole ? static_cast<int>(version) : 0;
}

// Lets a keychain item shared by a group of applications override the upload address and the
// sampling number. The item is found by the hashed device id, so without an id or a prefix nothing
// is looked up, and of several matches the first is used.
void MetricsManager::ReadSharedKeychainItem() {
    const std::string prefix = GetProvisionedAppIdPrefix();
    if (prefix.empty() || mDeviceId.empty()) return;
    hostkit::keychain::Item query;
    query.accessGroup = prefix + ".TandrelSharing";
    query.service = "Halvor";
    query.account = mDeviceId;
    const std::vector<hostkit::keychain::Item> items = hostkit::keychain::List(query);
    if (items.empty()) return;
    const hostkit::keychain::Item& item = items.front();
    // The item is written by any application of the group: a plain-text
    // address would send the reports unprotected, so only https is taken.
    if (Lower(item.genericAttr).starts_with("https://")) mUploadURL = item.genericAttr;
    // The start value of -1 fails the range test, so data of the wrong size leaves the sampling
    // number alone, as does a stored NaN.
    double sampling = -1;
    if (item.data.size() == sizeof(double)) std::memcpy(&sampling, item.data.data(), sizeof(double));
    if (sampling >= 0 && sampling <= 1) mSamplingNumber = sampling;
}

} // namespace Vilo
