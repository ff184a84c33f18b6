#pragma once

#include "sdk/publisher/iOS/Base/TarvelEnvironmentDataContainer.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/veltra/TarvelVeltraEnvironment.h"

#include "hostkit/notify/Notify.h"

#include <memory>
#include <mutex>
#include <optional>

class TarvelBaseCore;
class TarvelVeltraEnvironmentUpdater;

// The backend environment: keeps the director's last good answer in its
// (encrypted) store, has it refreshed by the start-up sequence when there is
// none or it is over five minutes old, holds refreshes back for 60 seconds
// after the director timed out or was unavailable, and waits for the network
// when it is down.
class TarvelVeltraEnvironmentImpl : public TarvelVeltraEnvironment,
                                    public TarvelLogSource,
                                    public std::enable_shared_from_this<TarvelVeltraEnvironmentImpl> {
public:
    static constexpr double kRateLimitSeconds = 60;
    static constexpr double kFreshSeconds = 300;

    explicit TarvelVeltraEnvironmentImpl(TarvelBaseCore& core) : m_core(core) {}
    ~TarvelVeltraEnvironmentImpl() override;

    std::string getComponentId() override { return "com.qo.tarvel.environment.veltra"; }
    std::string getLogSourceTitle() override { return "VeltraEnv"; }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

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
    std::string getAnonymousUserToken() override { return {}; }
    bool isFeatureDisabled(const std::string& feature) override;

    // Removes the cached device id of a container (the start-up sequence's
    // answer to the backend's "delete cached device id" signal).
    void removeCachedDeviceId(const std::shared_ptr<TarvelEnvironmentDataContainer>& container);

    void startVeltraEnvironmentUpdate();
    bool isInVeltraEnvironmentUpdateRateLimitingPeriod();
    void startVeltraEnvironmentUpdateRateLimiting();
    void clearVeltraEnvironmentUpdateRateLimiting();
    // Reads the stored container once per setup, before anything else looks
    // at the environment: a request sent while the components are still being
    // restored must not start an update that the restore would then discard.
    void restoreEnvironmentDataFromPersistent();
    void saveEnvironmentDataToPersistent();
    void onNetworkStatusChange();

private:
    std::shared_ptr<TarvelEnvironmentDataContainer> current();
    // The current container after the gate (which may start an update).
    std::shared_ptr<TarvelEnvironmentDataContainer> gated();
    void startIfStale();
    void stopObservingNetwork();
    void onUpdateFinished(const TarvelVeltraEnvironmentUpdater* updater, TarvelErrorRef error);

    std::recursive_mutex m_lock;
    std::shared_ptr<TarvelEnvironmentDataContainer> m_environmentDataContainer;
    bool m_restored = false;
    // From cleanup to the next setup the component reads nothing from its
    // store and starts no update: a caller on another thread that meets it
    // after its teardown (a late notification) leaves nothing behind.
    bool m_ended = false;
    std::shared_ptr<TarvelEnvironmentDataContainer> m_previousValidEnvironmentDataContainer;
    std::shared_ptr<TarvelVeltraEnvironmentUpdater> m_veltraStartupObject;
    std::optional<double> m_veltraEnvironmentUpdateRateLimitTriggerTimestamp;
    TarvelBaseCore& m_core;
    hostkit::notify::Token m_networkObserver = 0;
};
