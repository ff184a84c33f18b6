#include "sdk/publisher/veltra/TarvelVeltraEnvironmentUpdater.h"

#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/network/TarvelNetwork.h"
#include "sdk/publisher/persistence/TarvelUtility.h"
#include "sdk/publisher/persistence/TarvelVeltraIdManager.h"

#include "hostkit/bundle/Bundle.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/settings/SettingsJson.h"

namespace {

constexpr char kTitle[] = "VeltraEnvironmentUpdater";
constexpr char kApiVersion[] = "1.0.0";

std::optional<std::string> UserDefault(const std::string& key) {
    hostkit::prefs::Domain* defaults = hostkit::prefs::Open("standard");
    std::optional<hostkit::prefs::Value> value = defaults ? defaults->Get(key) : std::nullopt;
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text && !text->empty() ? std::optional<std::string>(*text) : std::nullopt;
}

bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

// Why the reply of a device-id or anonymous-id call cannot be used, or none.
TarvelErrorRef Unusable(const std::optional<hostkit::Value>& json, const char* key, bool integer) {
    const hostkit::Value* value = json ? json->Find(key) : nullptr;
    const bool ok = value && (integer ? value->Num() && !value->Num()->IsFloat() : value->Text() && !value->Text()->empty());
    return ok ? nullptr
              : TarvelError::errorWithErrorCode(TarvelError::BAD_RESPONSE, "Reply without a valid \"%s\"", key);
}

} // namespace

TarvelVeltraEnvironmentUpdater::TarvelVeltraEnvironmentUpdater(int configuration) : m_configuration(configuration) {}

bool TarvelVeltraEnvironmentUpdater::isTimeoutResponseCode(int64_t code) { return code == 1007 || code == -1001; }

bool TarvelVeltraEnvironmentUpdater::canRetryCallWithResponseCode(int64_t code) {
    return !isTimeoutResponseCode(code) && code != TarvelError::CANCELLED;
}

bool TarvelVeltraEnvironmentUpdater::isAcceptableServerUrl(const std::string& url) {
    std::string scheme;
    if (url.rfind("https://", 0) == 0)
        scheme = "https";
    else if (url.rfind("http://", 0) == 0)
        scheme = "http";
    else
        return false;
    const std::string rest = url.substr(scheme.size() + 3);
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string::npos)
        return false;
    std::string host = authority;
    if (host.rfind('[', 0) == 0)
        host = host.substr(0, host.find(']') + 1);
    else
        host = host.substr(0, host.find(':'));
    if (host.empty())
        return false;
    return scheme == "https" || IsLoopbackHost(host);
}

// The director origins are settings ("tarvel.director.int", ".stage",
// ".live"); without one the request fails before any traffic.
std::string TarvelVeltraEnvironmentUpdater::getVeltraDirectorServerUrl() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    const std::string live = hostkit::settings::Get("tarvel.director.live", "");
    switch (m_configuration) {
    case 1: return hostkit::settings::Get("tarvel.director.int", "");
    case 2: return hostkit::settings::Get("tarvel.director.stage", "");
    case 3: return live;
    case 4: return UserDefault("TarvelCustomizedVeltraServerEndpointUrl").value_or(live);
    default:
        Log().writeSource(TARVEL_LOG_FATAL, *this, "Request for Veltra Director server URL with unknown TarvelConfiguration, %d.",
                          m_configuration);
        return live;
    }
}

std::string TarvelVeltraEnvironmentUpdater::getVeltraServerEnvironmentName() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    switch (m_configuration) {
    case 1:
    case 2:
    case 3:
    case 5: return TarvelBaseCore::configurationToName(m_configuration);
    case 4: return UserDefault("TarvelCustomizedVeltraServerEnvironmentName").value_or("live");
    default:
        Log().writeSource(TARVEL_LOG_FATAL, *this,
                          "Request for Veltra server environment name with unknown TarvelConfiguration, %d.", m_configuration);
        return "live";
    }
}

void TarvelVeltraEnvironmentUpdater::startVeltraStartupSequence(std::shared_ptr<TarvelEnvironmentDataContainer> previous,
                                                                Completion completion, RemoveDeviceId removeDeviceId) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    m_previousValidEnvironmentData = std::move(previous);
    m_completionCallback = std::move(completion);
    m_removeDeviceId = std::move(removeDeviceId);
    auto network = TarvelNetwork::getComponent();
    if (network && network->getNetworkStatus() == TARVEL_NETWORK_OK)
        callVeltraGetDirection();
    else
        onStartUpSequenceFinished(
            TarvelError::errorWithErrorCode(TarvelError::HOST_UNREACHABLE, "%s", "Network is not reachable"));
}

TarvelVeltraNetwork::Completion TarvelVeltraEnvironmentUpdater::step(
    void (TarvelVeltraEnvironmentUpdater::*handler)(TarvelVeltraNetworkConnection&)) {
    std::shared_ptr<TarvelVeltraEnvironmentUpdater> self = shared_from_this(); // alive until the reply
    return [self, handler](TarvelVeltraNetworkConnection& connection) { ((*self).*handler)(connection); };
}

bool TarvelVeltraEnvironmentUpdater::retry(uint32_t& counter, int64_t code, const char* line,
                                           void (TarvelVeltraEnvironmentUpdater::*call)()) {
    if (canRetryCallWithResponseCode(code) && counter <= 2) {
        ++counter;
        Log().writeSource(TARVEL_LOG_DEBUG, *this, line, static_cast<int>(counter));
        (this->*call)();
        return true;
    }
    counter = 0;
    return false;
}

void TarvelVeltraEnvironmentUpdater::callVeltraGetDirection() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    auto application = TarvelApplicationEnvironment::getComponent();
    const std::optional<std::string> bundleId = application ? application->getApplicationBundleId() : std::nullopt;
    const std::string deviceString = application ? application->getDeviceString() : std::string();
    if (!bundleId || bundleId->empty()) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "getDirection: Bundle ID is invalid (likely nil)");
        return onStartUpSequenceFinished(TarvelError::errorWithErrorCode(
            TarvelError::INVALID_ARGUMENT, "%s", "Veltra \"get direction\" got invalid bundle ID."));
    }
    if (deviceString.empty()) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "getDirection: Apple Device String is invalid (likely nil)");
        return onStartUpSequenceFinished(TarvelError::errorWithErrorCode(
            TarvelError::INVALID_ARGUMENT, "%s", "Veltra \"get direction\" got invalid Apple Device ID."));
    }
    if (m_configuration == 5) {
        // A missing or unreadable local file ends the update with an error
        // instead of leaving it in progress for ever.
        std::optional<std::string> path = hostkit::bundle::PathForResource("veltra_direction", "json");
        std::optional<hostkit::fs::Bytes> bytes = path ? hostkit::fs::ReadFile(*path) : std::nullopt;
        if (!bytes) {
            Log().writeSource(TARVEL_LOG_FATAL, *this, "Local configuration specified, but failed to open veltra_direction.json: %s",
                              "file not found");
            return onStartUpSequenceFinished(TarvelError::errorWithErrorCode(
                TarvelError::INVALID_ARGUMENT, "%s", "Local configuration veltra_direction.json could not be read"));
        }
        std::optional<hostkit::Value> json =
            TarvelUtility::convertJSONStringToObject(std::string(bytes->begin(), bytes->end()));
        if (!json || !json->Map()) {
            Log().writeSource(TARVEL_LOG_FATAL, *this, "Failed to parse local veltra configuration: %s", "not a JSON object");
            return onStartUpSequenceFinished(TarvelError::errorWithErrorCode(
                TarvelError::INVALID_ARGUMENT, "%s", "Local configuration veltra_direction.json is not a JSON object"));
        }
        return loadConfig(*json->Map());
    }
    auto network = TarvelVeltraNetwork::getComponent();
    if (!network)
        return onStartUpSequenceFinished(
            TarvelError::errorWithErrorCode(TarvelError::NOT_READY, "%s", "Veltra network is not available"));
    network->sendGetRequest(getVeltraDirectorServerUrl(), "/director/api/iphone/getDirectionByBundle",
                            {{"bundleId", *bundleId},
                             {"deviceString", deviceString},
                             {"serverEnvironment", getVeltraServerEnvironmentName()},
                             {"sdkVer", TARVEL_RELEASE_VERSION},
                             {"apiVer", kApiVersion}},
                            step(&TarvelVeltraEnvironmentUpdater::onGetDirection));
}

void TarvelVeltraEnvironmentUpdater::onGetDirection(TarvelVeltraNetworkConnection& connection) {
    Log().writeTitle(TARVEL_LOG_INFO, kTitle, "%s", "GetDirection finished; completion callback triggered");
    std::shared_ptr<TarvelVeltraResponse> response = connection.response();
    TarvelErrorRef error = response->error();
    std::optional<hostkit::Value> json = response->jsonData();
    const hostkit::Value* code = json ? json->Find("resultCode") : nullptr;
    const int64_t rc = code && code->Num() ? code->Num()->AsInt() : 0;
    if (rc == -70002)
        return onStartUpSequenceFinished(TarvelError::errorWithErrorCode(TarvelError::SERVER_UNAVAILABLE, "%s",
                                                                          "Veltra ServerUnavailable signal received."));
    if (!error && json && json->Map())
        return loadConfig(*json->Map());
    const int64_t failure = error ? error->code() : TarvelError::BAD_RESPONSE;
    if (retry(m_getDirectionRetryCount, failure, "GetDirection, call failed. Making retry attempt number %d.",
              &TarvelVeltraEnvironmentUpdater::callVeltraGetDirection))
        return;
    if (isTimeoutResponseCode(failure))
        return onStartUpSequenceFinished(TarvelError::errorWithErrorCode(
            TarvelError::DIRECTION_TIMED_OUT, "%s", "Veltra /getDirectionByBundleId request timed out."));
    onStartUpSequenceFinished(error ? error : TarvelError::errorWithErrorCode(TarvelError::BAD_RESPONSE, "%s", "Empty director reply"));
}

void TarvelVeltraEnvironmentUpdater::loadConfig(const hostkit::Dict& reply) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    m_environmentForVeltraStartUp->setMostRecentDirectorResponseTimestamp(hostkit::clock::WallSeconds());
    m_environmentForVeltraStartUp->setGetDirectionResponseDictionary(reply);
    TarvelEnvironmentDataContainer::UrlMap urls;
    auto serverData = reply.find("serverData");
    if (serverData != reply.end() && serverData->second.List()) {
        for (const hostkit::Value& element : *serverData->second.List()) {
            const hostkit::Value* key = element.Find("key");
            const hostkit::Value* value = element.Find("value");
            if (!key || !key->Text())
                continue;
            if (!value) {
                urls.erase(*key->Text());
                continue;
            }
            if (!value->Text() || !isAcceptableServerUrl(*value->Text())) {
                Log().writeSource(TARVEL_LOG_WARN, *this, "Skipping server URL for key %s: not an acceptable URL",
                                  key->Text()->c_str());
                continue;
            }
            urls[*key->Text()] = *value->Text();
        }
    }
    m_environmentForVeltraStartUp->setServerUrls(urls);
    const std::optional<std::string> cached =
        m_previousValidEnvironmentData ? m_previousValidEnvironmentData->getQoDeviceId() : std::nullopt;
    if (cached && !cached->empty())
        callVeltraValidateQoDeviceId();
    else
        callVeltraGetQoDeviceId();
}

void TarvelVeltraEnvironmentUpdater::sendUserCall(const std::string& api, const TarvelVeltraNetwork::Parameters& parameters,
                                                  void (TarvelVeltraEnvironmentUpdater::*handler)(TarvelVeltraNetworkConnection&)) {
    auto network = TarvelVeltraNetwork::getComponent();
    if (!network)
        return onStartUpSequenceFinished(
            TarvelError::errorWithErrorCode(TarvelError::NOT_READY, "%s", "Veltra network is not available"));
    const std::string base = m_environmentForVeltraStartUp->getServerUrlWithKey(SERVER_URL_KEY_VELTRA_USER).value_or("");
    network->sendGetRequest(base, api, parameters, step(handler));
}

namespace {

TarvelVeltraNetwork::Parameters DeviceParameters(TarvelEnvironmentDataContainer& container) {
    TarvelVeltraNetwork::Parameters parameters{{"apiVer", kApiVersion}};
    if (std::optional<std::string> hwId = container.getQoHardwareId())
        parameters["hwId"] = *hwId;
    return parameters;
}

void AddVendor(TarvelVeltraNetwork::Parameters& parameters) {
    if (auto application = TarvelApplicationEnvironment::getComponent())
        if (std::optional<std::string> vendor = application->getIdentifierForVendor())
            parameters["vendorID"] = *vendor;
}

} // namespace

void TarvelVeltraEnvironmentUpdater::callVeltraValidateQoDeviceId() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    TarvelVeltraNetwork::Parameters parameters = DeviceParameters(*m_environmentForVeltraStartUp);
    if (m_previousValidEnvironmentData)
        if (std::optional<std::string> cached = m_previousValidEnvironmentData->getQoDeviceId(); cached && !cached->empty())
            parameters["qodeviceid"] = *cached;
    AddVendor(parameters);
    sendUserCall("/user/api/iphone/validateDeviceID", parameters, &TarvelVeltraEnvironmentUpdater::onValidateDeviceId);
}

void TarvelVeltraEnvironmentUpdater::onValidateDeviceId(TarvelVeltraNetworkConnection& connection) {
    Log().writeTitle(TARVEL_LOG_INFO, kTitle, "%s", "ValidateDeviceID completed; completion callback triggered");
    std::optional<hostkit::Value> json = connection.response()->jsonData();
    TarvelErrorRef error = connection.response()->error();
    if (!error)
        error = Unusable(json, "deviceId", false);
    if (!error) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "ValidateQoDeviceID Success");
        m_environmentForVeltraStartUp->setQoDeviceId(*json->Find("deviceId")->Text());
        return callVeltraGetAnonUid();
    }
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "ValidateQoDeviceID Error (%s)", error->description().c_str());
    if (error->code() == -20094) {
        if (m_removeDeviceId)
            m_removeDeviceId(m_previousValidEnvironmentData);
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s",
                          "ValidateQoDeviceID, Server signal received to delete cached Qo Device ID. Making request to get a new Qo Device ID.");
        return callVeltraGetQoDeviceId();
    }
    if (error->code() == -20093) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s",
                          "ValidateQoDeviceID, QoDeviceID validation failed. Making request to get a new Qo Device ID.");
        return callVeltraGetQoDeviceId();
    }
    if (retry(m_validateQoDeviceIDRetryCount, error->code(), "ValidateQoDeviceID, call failed. Making retry attempt number %d.",
              &TarvelVeltraEnvironmentUpdater::callVeltraValidateQoDeviceId))
        return;
    onStartUpSequenceFinished(TarvelError::errorWithErrorCode(TarvelError::DEVICE_ID_VALIDATION_FAILED, "%s",
                                                               "ValidateQoDeviceId call failed"));
}

void TarvelVeltraEnvironmentUpdater::callVeltraGetQoDeviceId() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    TarvelVeltraNetwork::Parameters parameters = DeviceParameters(*m_environmentForVeltraStartUp);
    AddVendor(parameters);
    sendUserCall("/user/api/iphone/getDeviceID", parameters, &TarvelVeltraEnvironmentUpdater::onGetDeviceId);
}

void TarvelVeltraEnvironmentUpdater::onGetDeviceId(TarvelVeltraNetworkConnection& connection) {
    Log().writeTitle(TARVEL_LOG_INFO, kTitle, "%s", "GetDeviceId completed; completion callback triggered");
    std::optional<hostkit::Value> json = connection.response()->jsonData();
    TarvelErrorRef error = connection.response()->error();
    if (!error)
        error = Unusable(json, "deviceId", false);
    if (!error) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "GetQoDeviceID Success");
        m_environmentForVeltraStartUp->setQoDeviceId(*json->Find("deviceId")->Text());
        return callVeltraGetAnonUid();
    }
    if (retry(m_getQoDeviceIDRetryCount, error->code(), "GetQoDeviceID, call failed. Making retry attempt number %d.",
              &TarvelVeltraEnvironmentUpdater::callVeltraGetQoDeviceId))
        return;
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "GetQoDeviceID Error (%s)", error->description().c_str());
    onStartUpSequenceFinished(TarvelError::errorWithErrorCode(TarvelError::DEVICE_ID_REQUEST_FAILED, "%s",
                                                               "GetQoDeviceId call failed"));
}

void TarvelVeltraEnvironmentUpdater::callVeltraGetAnonUid() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    auto ids = TarvelVeltraIdManager::getComponent();
    if (std::optional<std::string> known = ids ? ids->getAnonymousVeltraId() : std::nullopt; known && !known->empty()) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "Not getting anonymous ID from Veltra since it was loaded from persistence");
        m_environmentForVeltraStartUp->setVeltraAnonymousId(*known);
        return onStartUpSequenceFinished(nullptr);
    }
    const std::optional<std::string> deviceId = m_environmentForVeltraStartUp->getQoDeviceId();
    if (!deviceId || deviceId->empty()) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "GetAnonUid failed, QoDeviceID is invalid");
        return onStartUpSequenceFinished(TarvelError::errorWithErrorCode(
            TarvelError::INVALID_ARGUMENT, "%s", "Veltra \"get anonymous id\" got invalid QoDeviceID."));
    }
    TarvelVeltraNetwork::Parameters parameters = DeviceParameters(*m_environmentForVeltraStartUp);
    parameters["updatePriority"] = "false";
    parameters["qodeviceid"] = *deviceId;
    sendUserCall("/user/api/iphone/getAnonUid", parameters, &TarvelVeltraEnvironmentUpdater::onGetAnonUid);
}

void TarvelVeltraEnvironmentUpdater::onGetAnonUid(TarvelVeltraNetworkConnection& connection) {
    Log().writeTitle(TARVEL_LOG_INFO, kTitle, "%s", "GetAnonUid completed; completion callback triggered");
    std::optional<hostkit::Value> json = connection.response()->jsonData();
    TarvelErrorRef error = connection.response()->error();
    if (!error)
        error = Unusable(json, "uid", true);
    if (!error) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "GETANON Success");
        const hostkit::Number& uid = *json->Find("uid")->Num();
        m_environmentForVeltraStartUp->setVeltraAnonymousId(uid.typeCode == 'Q' ? std::to_string(uid.AsUInt())
                                                                                : std::to_string(uid.i));
        return onStartUpSequenceFinished(nullptr);
    }
    if (retry(m_getAnonUIDRetryCount, error->code(), "GetAnonUid, call failed. Making retry attempt number %d.",
              &TarvelVeltraEnvironmentUpdater::callVeltraGetAnonUid))
        return;
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "GETANON Error, (%s)", error->description().c_str());
    onStartUpSequenceFinished(TarvelError::errorWithErrorCode(TarvelError::ANONYMOUS_ID_REQUEST_FAILED, "%s",
                                                               "Veltra \"get anonymous id\" call failed."));
}

void TarvelVeltraEnvironmentUpdater::onStartUpSequenceFinished(TarvelErrorRef error) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    Completion completion = std::move(m_completionCallback);
    m_completionCallback = nullptr;
    if (completion)
        completion(std::move(error));
}
