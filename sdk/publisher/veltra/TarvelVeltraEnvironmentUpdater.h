#pragma once

#include "sdk/publisher/iOS/Base/TarvelEnvironmentDataContainer.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/veltra/TarvelVeltraNetwork.h"

#include <cstdint>
#include <functional>
#include <memory>

class TarvelBaseCore;

// One refresh of the backend environment: getDirectionByBundle (or the local
// "veltra_direction.json" in configuration 5), then validateDeviceID or
// getDeviceID, then getAnonUid unless an anonymous id is known. Each call is
// issued from the completion of the one before and retried up to three times
// at once, except after a time-out or a cancellation. The completion runs once.
class TarvelVeltraEnvironmentUpdater : public TarvelLogSource,
                                       public std::enable_shared_from_this<TarvelVeltraEnvironmentUpdater> {
public:
    using Completion = std::function<void(TarvelErrorRef error)>;
    // Called with the previous container on the backend's "delete cached
    // device id" signal.
    using RemoveDeviceId = std::function<void(const std::shared_ptr<TarvelEnvironmentDataContainer>& previous)>;

    explicit TarvelVeltraEnvironmentUpdater(int configuration);

    void startVeltraStartupSequence(std::shared_ptr<TarvelEnvironmentDataContainer> previous, Completion completion,
                                    RemoveDeviceId removeDeviceId);
    std::shared_ptr<TarvelEnvironmentDataContainer> environmentDataContainer() const { return m_environmentForVeltraStartUp; }

    std::string getLogSourceTitle() override { return "VeltraEnvUpdater"; }

    std::string getVeltraDirectorServerUrl();
    std::string getVeltraServerEnvironmentName();
    static bool isTimeoutResponseCode(int64_t code);
    static bool canRetryCallWithResponseCode(int64_t code);
    // Whether a director URL may be used: http or https with a host, plain
    // http only to a loopback host.
    static bool isAcceptableServerUrl(const std::string& url);

private:
    void callVeltraGetDirection();
    void loadConfig(const hostkit::Dict& reply);
    void callVeltraValidateQoDeviceId();
    void callVeltraGetQoDeviceId();
    void callVeltraGetAnonUid();
    void onStartUpSequenceFinished(TarvelErrorRef error);
    // Retries call when the rule allows; false when the retries are spent
    // (the counter is then reset).
    bool retry(uint32_t& counter, int64_t code, const char* line, void (TarvelVeltraEnvironmentUpdater::*call)());
    // A GET to the user service; without the backend network the sequence ends.
    void sendUserCall(const std::string& api, const TarvelVeltraNetwork::Parameters& parameters,
                      void (TarvelVeltraEnvironmentUpdater::*handler)(TarvelVeltraNetworkConnection&));
    TarvelVeltraNetwork::Completion step(void (TarvelVeltraEnvironmentUpdater::*handler)(TarvelVeltraNetworkConnection&));
    void onGetDirection(TarvelVeltraNetworkConnection& connection);
    void onValidateDeviceId(TarvelVeltraNetworkConnection& connection);
    void onGetDeviceId(TarvelVeltraNetworkConnection& connection);
    void onGetAnonUid(TarvelVeltraNetworkConnection& connection);

    std::shared_ptr<TarvelEnvironmentDataContainer> m_environmentForVeltraStartUp =
        std::make_shared<TarvelEnvironmentDataContainer>();
    std::shared_ptr<TarvelEnvironmentDataContainer> m_previousValidEnvironmentData;
    Completion m_completionCallback;
    RemoveDeviceId m_removeDeviceId;
    uint32_t m_getDirectionRetryCount = 0;
    uint32_t m_validateQoDeviceIDRetryCount = 0;
    uint32_t m_getQoDeviceIDRetryCount = 0;
    uint32_t m_getAnonUIDRetryCount = 0;
    int m_configuration;
};
