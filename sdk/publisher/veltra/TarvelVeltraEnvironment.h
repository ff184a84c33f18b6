#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"
#include "sdk/publisher/iOS/Base/TarvelError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The backend environment, registered under "com.qo.tarvel.environment.veltra":
// what the publisher's director says about this installation. The environment
// data container answers the same questions as a read-only snapshot.
class TarvelVeltraEnvironment : public TarvelComponent {
public:
    // The registered component, or null (then no environment data exists).
    static std::shared_ptr<TarvelVeltraEnvironment> getComponent();

    virtual std::optional<std::string> getQoDeviceId() = 0;
    virtual std::optional<std::string> getVeltraId() = 0;
    virtual std::optional<std::string> getSellId() = 0;
    virtual std::optional<std::string> getProductId() = 0;
    virtual std::optional<std::string> getQoHardwareId() = 0;
    virtual std::optional<std::string> getKorrinClientId() = 0;
    virtual std::optional<std::string> getKorrinClientSecret() = 0;
    virtual std::optional<std::string> getGosMdmAppKey() = 0;
    // An empty or absent value removes the key's override.
    virtual TarvelErrorRef setServerUrl(const std::optional<std::string>& key, const std::optional<std::string>& value) = 0;
    virtual std::optional<std::string> getServerUrlWithKey(const std::string& key) = 0;
    // 0, 1 or 2.
    virtual int32_t getLatestAppVersionCheckResult() = 0;
    // -1 when unknown.
    virtual int32_t getTrackingPostInterval() = 0;
    // True when the director's reply is held.
    virtual bool isDataAvailable() = 0;
    virtual bool isUpdateInProgress() = 0;
    virtual TarvelErrorRef checkAndInitiateVeltraEnvironmentUpdate() = 0;
    virtual std::string getAnonymousUserToken() = 0;
    virtual bool isFeatureDisabled(const std::string& feature) = 0;
};
