#pragma once

#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/veltra/TarvelVeltraEnvironment.h"

#include "hostkit/value/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

// Everything the backend environment learned from the director: the reply,
// the server URLs, local override URLs, the backend's device ids and the time
// of the last reply. It answers the environment's questions itself, so it can
// stand in for the environment as a snapshot; it archives itself as an object
// of its class name with the fields below.
class TarvelEnvironmentDataContainer : public TarvelVeltraEnvironment, public TarvelLogSource {
public:
    static constexpr char kClassName[] = "TarvelEnvironmentDataContainer";
    using UrlMap = std::map<std::string, std::string>;

    TarvelEnvironmentDataContainer() = default;

    // Field accessors.
    const std::optional<hostkit::Dict>& getDirectionResponseDictionary() const { return m_getDirectionResponseDictionary; }
    void setGetDirectionResponseDictionary(std::optional<hostkit::Dict> reply) { m_getDirectionResponseDictionary = std::move(reply); }
    const std::optional<UrlMap>& overrideUrls() const { return m_overrideUrls; }
    const std::optional<UrlMap>& serverUrls() const { return m_serverUrls; }
    void setServerUrls(std::optional<UrlMap> urls) { m_serverUrls = std::move(urls); }
    const std::optional<std::string>& qoDeviceId() const { return m_qoDeviceId; }
    void setQoDeviceId(std::optional<std::string> id) { m_qoDeviceId = std::move(id); }
    const std::optional<std::string>& veltraAnonymousId() const { return m_veltraAnonymousId; }
    void setVeltraAnonymousId(std::optional<std::string> id) { m_veltraAnonymousId = std::move(id); }
    const std::optional<std::string>& anonymousUserToken() const { return m_anonymousUserToken; }
    void setAnonymousUserToken(std::optional<std::string> token) { m_anonymousUserToken = std::move(token); }
    // Seconds since 1970.
    const std::optional<double>& mostRecentDirectorResponseTimestamp() const { return m_lastDirectorResponseTimestamp; }
    void setMostRecentDirectorResponseTimestamp(std::optional<double> seconds) { m_lastDirectorResponseTimestamp = seconds; }

    // TarvelVeltraEnvironment
    std::string getComponentId() override { return "com.qo.tarvel.environment.veltra"; }
    std::optional<std::string> getQoDeviceId() override;
    std::optional<std::string> getVeltraId() override;
    std::optional<std::string> getSellId() override;
    std::optional<std::string> getProductId() override;
    std::optional<std::string> getQoHardwareId() override;
    std::optional<std::string> getKorrinClientId() override;
    std::optional<std::string> getKorrinClientSecret() override;
    std::optional<std::string> getGosMdmAppKey() override;
    TarvelErrorRef setServerUrl(const std::optional<std::string>& key, const std::optional<std::string>& value) override;
    std::optional<std::string> getServerUrlWithKey(const std::string& key) override;
    int32_t getLatestAppVersionCheckResult() override;
    int32_t getTrackingPostInterval() override;
    bool isDataAvailable() override;
    bool isUpdateInProgress() override;
    TarvelErrorRef checkAndInitiateVeltraEnvironmentUpdate() override;
    std::string getAnonymousUserToken() override;
    bool isFeatureDisabled(const std::string& feature) override;

    std::string getLogSourceTitle() override { return "EnvironmentDataContainer"; }

    // The names of the values that differ from other's, or nothing when none does.
    std::optional<std::set<std::string>> getKeysOfDifferences(TarvelEnvironmentDataContainer& other);

    // Archiving: the fields (and "dataVersion" 2) into coder, and back.
    void encodeWithCoder(hostkit::Dict& coder);
    static std::shared_ptr<TarvelEnvironmentDataContainer> initWithCoder(const hostkit::Dict& coder);
    // The archived object, and the container of an archived object (nothing
    // for a value of another kind or class).
    hostkit::Value archive();
    static std::shared_ptr<TarvelEnvironmentDataContainer> unarchive(const hostkit::Value& value);

    // The friends-service URL key and its difference name (settings
    // "tarvel.friendsUrlKey" and "tarvel.friendsDifferenceName").
    static std::string friendsUrlKey();
    static std::string friendsDifferenceName();

private:
    const hostkit::Value* replyEntry(const char* key) const;
    std::optional<std::string> replyNumberText(const char* key) const;
    std::optional<std::string> replyText(const char* key) const;

    std::optional<hostkit::Dict> m_getDirectionResponseDictionary;
    std::optional<UrlMap> m_overrideUrls;
    std::optional<UrlMap> m_serverUrls;
    std::optional<std::string> m_qoDeviceId;
    std::optional<std::string> m_veltraAnonymousId;
    std::optional<std::string> m_anonymousUserToken;
    std::optional<double> m_lastDirectorResponseTimestamp;
};
