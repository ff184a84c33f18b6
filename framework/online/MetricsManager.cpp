#include "framework/online/MetricsManager.h"

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Base64.h"
#include "framework/foundation/MTRand.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/crypto/Crypto.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

namespace {

constexpr char kDeviceIdSalt[] = "plovendarqus742#5";

std::string HashDeviceId(const std::string& id) {
    std::string salted(kDeviceIdSalt, sizeof(kDeviceIdSalt)); // the salt and its zero byte
    salted += id;
    const hostkit::crypto::Sha256Digest digest = hostkit::crypto::Sha256(salted);
    std::string text(Base64::SizeForEncodeBuffer(digest.size()), '\0');
    const long length = Base64().Encode(reinterpret_cast<unsigned char*>(text.data()), digest.data(), digest.size());
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

MetricsManager::MetricsManager() {
    MTRand random;
    random.SRand(static_cast<unsigned long>(hostkit::clock::WallSeconds()));
    mSamplingNumber = static_cast<double>(random.Next() & 0x7FFFFFFFul) / 2147483647.0;
    const std::string id = hostkit::settings::Get("device.identifierForVendor", "");
    if (!id.empty()) mDeviceId = HashDeviceId(id);
    if (gViloAppBase != nullptr) {
        mProductName = gViloAppBase->mProdName;
        mClientVersion = gViloAppBase->mProductVersion;
    }
}

void MetricsManager::BeginReport(const std::string& type, const std::string& version, const bool& force) {
    mOpenReport.reset();
    const double throttle = force ? 1.0 : mDefaultThrottle;
    if (!mEnabled || !(throttle > mSamplingNumber)) return;
    mOpenReport = std::make_unique<Report>();
    StructuredData& data = mOpenReport->mData;
    data.BeginObject();
    data.AddString("MetricsType", type);
    data.AddString("MetricsVersion", version);
    data.AddString("ClientVersion", mClientVersion);
    data.AddString("PlatformName", mPlatformName);
    data.AddString("ProductName", mProductName);
    data.AddNumber("SamplingProb", throttle);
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
    if (!mOpenReport) return;
    if (hold) mOpenReport->mData.AddNumber("UnixTime", hostkit::clock::WallSeconds());
    mOpenReport->mData.EndObject();
    mReports.push_back(std::move(mOpenReport));
}

void MetricsManager::UseNetworkServiceManager(NetworkServiceManager* manager, const std::string& serviceName) {
    mNetworkServiceManager = manager;
    mServiceName = serviceName;
    hostkit::record::Add("metrics", "UseNetworkServiceManager", serviceName);
}

void MetricsManager::Save() {
    hostkit::record::Add("metrics", "Save", static_cast<int64_t>(mReports.size()));
}

void MetricsManager::ApplicationActivated() { hostkit::record::Add("metrics", "ApplicationActivated"); }

void MetricsManager::ApplicationDeactivated() { hostkit::record::Add("metrics", "ApplicationDeactivated"); }

} // namespace Vilo
