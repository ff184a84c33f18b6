#include "sdk/publisher/veltra/TarvelVeltraEnvironmentImpl.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/network/TarvelNetwork.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"
#include "sdk/publisher/veltra/TarvelVeltraEnvironmentUpdater.h"

#include "hostkit/clock/Clock.h"

namespace {

void Post(const char* name, std::optional<hostkit::Dict> info = std::nullopt) {
    hostkit::notify::Center::Default().Post(name, nullptr, info ? hostkit::Value(std::move(*info)) : hostkit::Value());
}

hostkit::Dict Result(const char* result) { return hostkit::Dict{{"result", hostkit::Value(result)}}; }

// The component's store, encrypted: it holds the director's client secret.
TarvelPersistenceRef Store() {
    TarvelPersistenceRef store =
        TarvelPersistenceService::getPersistenceForTarvelComponent("com.qo.tarvel.environment.veltra", TARVEL_PERSISTENCE_CACHE);
    if (store && !store->encryption())
        store->setEncryption(true);
    return store;
}

} // namespace

std::shared_ptr<TarvelVeltraEnvironment> TarvelVeltraEnvironment::getComponent() {
    return std::dynamic_pointer_cast<TarvelVeltraEnvironment>(TarvelBase::getComponent("com.qo.tarvel.environment.veltra"));
}

TarvelVeltraEnvironmentImpl::~TarvelVeltraEnvironmentImpl() { stopObservingNetwork(); }

std::shared_ptr<TarvelEnvironmentDataContainer> TarvelVeltraEnvironmentImpl::current() {
    restoreEnvironmentDataFromPersistent();
    std::lock_guard lock(m_lock);
    return m_environmentDataContainer;
}

std::shared_ptr<TarvelEnvironmentDataContainer> TarvelVeltraEnvironmentImpl::gated() {
    checkAndInitiateVeltraEnvironmentUpdate();
    return current();
}

#define GATED_GETTER(name)                                          \
    std::optional<std::string> TarvelVeltraEnvironmentImpl::name() { \
        TARVEL_TRACE(TARVEL_LOG_VERBOSE);                           \
        auto container = gated();                                   \
        return container ? container->name() : std::nullopt;        \
    }
GATED_GETTER(getQoDeviceId)
GATED_GETTER(getVeltraId)
GATED_GETTER(getSellId)
GATED_GETTER(getProductId)
GATED_GETTER(getQoHardwareId)
GATED_GETTER(getKorrinClientId)
GATED_GETTER(getKorrinClientSecret)
GATED_GETTER(getGosMdmAppKey)
#undef GATED_GETTER

TarvelErrorRef TarvelVeltraEnvironmentImpl::setServerUrl(const std::optional<std::string>& key,
                                                         const std::optional<std::string>& value) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    auto container = gated();
    std::lock_guard lock(m_lock);
    return container ? container->setServerUrl(key, value) : nullptr;
}

std::optional<std::string> TarvelVeltraEnvironmentImpl::getServerUrlWithKey(const std::string& key) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    auto container = gated();
    std::lock_guard lock(m_lock);
    return container ? container->getServerUrlWithKey(key) : std::nullopt;
}

int32_t TarvelVeltraEnvironmentImpl::getLatestAppVersionCheckResult() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    auto container = current();
    return container ? container->getLatestAppVersionCheckResult() : 0;
}

int32_t TarvelVeltraEnvironmentImpl::getTrackingPostInterval() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    auto container = current();
    return container ? container->getTrackingPostInterval() : -1;
}

bool TarvelVeltraEnvironmentImpl::isDataAvailable() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    auto container = current();
    return container && container->getDirectionResponseDictionary().has_value();
}

bool TarvelVeltraEnvironmentImpl::isUpdateInProgress() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    std::lock_guard lock(m_lock);
    return m_veltraStartupObject != nullptr;
}

bool TarvelVeltraEnvironmentImpl::isFeatureDisabled(const std::string& feature) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    auto container = gated();
    return container && container->isFeatureDisabled(feature);
}

void TarvelVeltraEnvironmentImpl::removeCachedDeviceId(const std::shared_ptr<TarvelEnvironmentDataContainer>& container) {
    std::lock_guard lock(m_lock);
    if (container)
        container->setQoDeviceId(std::nullopt);
}

TarvelErrorRef TarvelVeltraEnvironmentImpl::checkAndInitiateVeltraEnvironmentUpdate() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    restoreEnvironmentDataFromPersistent();
    {
        std::lock_guard lock(m_lock);
        if (m_ended)
            return TarvelError::errorWithErrorCode(TarvelError::UPDATE_NOT_STARTED, "%s", "Environment cleaned up.");
        if (m_veltraStartupObject)
            return TarvelError::errorWithErrorCode(TarvelError::UPDATE_NOT_STARTED, "%s", "Update in progress.");
        if (m_environmentDataContainer && m_environmentDataContainer->mostRecentDirectorResponseTimestamp())
            return TarvelError::errorWithErrorCode(TarvelError::UPDATE_NOT_STARTED, "%s", "Environment data already cached.");
        if (isInVeltraEnvironmentUpdateRateLimitingPeriod()) {
            Log().writeSource(TARVEL_LOG_DEBUG, *this,
                              "Attempt to re-initiate Veltra environment update blocked by rate limiting. %.2f seconds of rate limiting left",
                              kRateLimitSeconds - (hostkit::clock::WallSeconds() - *m_veltraEnvironmentUpdateRateLimitTriggerTimestamp));
            return TarvelError::errorWithErrorCode(TarvelError::UPDATE_NOT_STARTED, "%s",
                                                   "Veltra environment update rate limit in effect.");
        }
    }
    startVeltraEnvironmentUpdate();
    return nullptr;
}

bool TarvelVeltraEnvironmentImpl::isInVeltraEnvironmentUpdateRateLimitingPeriod() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    return m_veltraEnvironmentUpdateRateLimitTriggerTimestamp &&
           hostkit::clock::WallSeconds() - *m_veltraEnvironmentUpdateRateLimitTriggerTimestamp <= kRateLimitSeconds;
}

void TarvelVeltraEnvironmentImpl::startVeltraEnvironmentUpdateRateLimiting() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    m_veltraEnvironmentUpdateRateLimitTriggerTimestamp = hostkit::clock::WallSeconds();
}

void TarvelVeltraEnvironmentImpl::clearVeltraEnvironmentUpdateRateLimiting() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    m_veltraEnvironmentUpdateRateLimitTriggerTimestamp.reset();
}

void TarvelVeltraEnvironmentImpl::startVeltraEnvironmentUpdate() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::shared_ptr<TarvelVeltraEnvironmentUpdater> updater;
    std::shared_ptr<TarvelEnvironmentDataContainer> previous;
    restoreEnvironmentDataFromPersistent();
    {
        std::lock_guard lock(m_lock);
        if (m_ended)
            return;
        if (m_veltraStartupObject) {
            Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s",
                              "Attempt made to start Veltra environment update while a previous one is active. Exiting.");
            return;
        }
        auto network = TarvelNetwork::getComponent();
        if (!network || network->getNetworkStatus() != TARVEL_NETWORK_OK) {
            if (!m_networkObserver) {
                std::weak_ptr<TarvelVeltraEnvironmentImpl> weak = weak_from_this();
                m_networkObserver = hostkit::notify::Center::Default().Observe(
                    TARVEL_NOTIFICATION_NETWORK_STATUS_CHANGE, nullptr, [weak](const hostkit::notify::Note&) {
                        if (auto self = weak.lock())
                            self->onNetworkStatusChange();
                    });
            }
            return;
        }
        updater = std::make_shared<TarvelVeltraEnvironmentUpdater>(m_core.configuration());
        m_veltraStartupObject = updater;
        m_previousValidEnvironmentDataContainer = m_environmentDataContainer;
        previous = m_environmentDataContainer;
    }
    // Notifications and the first request go out without the lock held, so
    // observers and the request layer may call back in from other threads.
    Post(VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_STARTED, Result(TARVEL_DICTIONARY_VALUE_RESULT_SUCCESS));
    std::weak_ptr<TarvelVeltraEnvironmentImpl> weak = weak_from_this();
    const TarvelVeltraEnvironmentUpdater* id = updater.get();
    updater->startVeltraStartupSequence(
        previous,
        [weak, id](TarvelErrorRef error) {
            if (auto self = weak.lock())
                self->onUpdateFinished(id, std::move(error));
        },
        [weak](const std::shared_ptr<TarvelEnvironmentDataContainer>& container) {
            if (auto self = weak.lock())
                self->removeCachedDeviceId(container);
        });
}

void TarvelVeltraEnvironmentImpl::onNetworkStatusChange() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    auto network = TarvelNetwork::getComponent();
    if (!network || network->getNetworkStatus() != TARVEL_NETWORK_OK)
        return;
    stopObservingNetwork();
    startVeltraEnvironmentUpdate();
}

void TarvelVeltraEnvironmentImpl::stopObservingNetwork() {
    std::lock_guard lock(m_lock);
    if (m_networkObserver) {
        hostkit::notify::Center::Default().Remove(m_networkObserver);
        m_networkObserver = 0;
    }
}

void TarvelVeltraEnvironmentImpl::onUpdateFinished(const TarvelVeltraEnvironmentUpdater* updater, TarvelErrorRef error) {
    std::optional<std::set<std::string>> changed;
    bool success = false;
    {
        std::lock_guard lock(m_lock);
        // A late completion of an updater that was dropped while a newer one
        // runs changes nothing and posts nothing.
        if (m_veltraStartupObject && m_veltraStartupObject.get() != updater)
            return;
        std::shared_ptr<TarvelEnvironmentDataContainer> fresh =
            m_veltraStartupObject ? m_veltraStartupObject->environmentDataContainer() : nullptr;
        if (!error && fresh) {
            success = true;
            m_environmentDataContainer = fresh;
            saveEnvironmentDataToPersistent();
            if (m_previousValidEnvironmentDataContainer)
                changed = fresh->getKeysOfDifferences(*m_previousValidEnvironmentDataContainer);
            else
                changed = fresh->getKeysOfDifferences(*std::make_shared<TarvelEnvironmentDataContainer>());
            if (changed) {
                Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "Update finished. Values changed: ");
                for (const std::string& key : *changed)
                    Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", key.c_str());
            }
        } else {
            Log().writeSource(error && error->isNoNetwork() ? TARVEL_LOG_INFO : TARVEL_LOG_ERROR, *this, "StartupError(%s)",
                              error ? error->description().c_str() : "(null)");
            if (error && (error->code() == TarvelError::DIRECTION_TIMED_OUT || error->code() == TarvelError::SERVER_UNAVAILABLE)) {
                Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s",
                                  "GetDirection request timed out or ServerUnavailable signal received. Start rate limiting of /getDirection call.");
                startVeltraEnvironmentUpdateRateLimiting();
            } else if (!fresh) {
                Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s",
                                  "Veltra Environment Update object or dataContainer nil at callback. More than one update was being performed.");
            }
        }
        m_veltraStartupObject.reset();
    }
    if (success) {
        if (changed)
            Post(VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_ENVIRONMENT_DATA_CHANGED);
        Post(VELTRA_ENVIRONMENT_NOTIFICATION_APP_VERSION_CHECK_FINISHED, Result(TARVEL_DICTIONARY_VALUE_RESULT_SUCCESS));
        Post(VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_FINISHED, Result(TARVEL_DICTIONARY_VALUE_RESULT_SUCCESS));
        return;
    }
    hostkit::Dict info = Result(TARVEL_DICTIONARY_VALUE_RESULT_FAILURE);
    if (error)
        info[TARVEL_DICTIONARY_KEY_ERROR_OBJECT] = error->toValue();
    Post(VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_FINISHED, std::move(info));
}

void TarvelVeltraEnvironmentImpl::restoreEnvironmentDataFromPersistent() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::shared_ptr<TarvelEnvironmentDataContainer> restored;
    {
        std::lock_guard lock(m_lock);
        if (m_restored || m_ended)
            return;
        m_restored = true;
        m_environmentDataContainer.reset();
        TarvelPersistenceRef store = Store();
        std::optional<hostkit::Value> value = store ? store->getValue("environmentData") : std::nullopt;
        if (!store) {
            Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "Could not get environment persistence object to restore from");
        } else if (!value) {
            Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s",
                              "Environment persistence data value not found in persistence object. Probably first install.");
        } else if (!(restored = TarvelEnvironmentDataContainer::unarchive(*value))) {
            Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "Environment persistence data value is not the expected type.");
        } else {
            m_environmentDataContainer = restored;
            Log().writeSource(TARVEL_LOG_DEBUG, *this, "Restored environment data from persistent. Restored data timestamp, %.0f",
                              restored->mostRecentDirectorResponseTimestamp().value_or(0));
        }
    }
    if (restored)
        Post(VELTRA_ENVIRONMENT_NOTIFICATION_RESTORED_FROM_PERSISTENT);
}

void TarvelVeltraEnvironmentImpl::saveEnvironmentDataToPersistent() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    if (!m_restored)
        return; // nothing was read, so writing would only erase what is stored
    TarvelPersistenceRef store = Store();
    if (!store) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "Could not get environment persistence object to save to.");
        return;
    }
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "Saving environment data to persistent.");
    store->setValue(m_environmentDataContainer ? std::optional<hostkit::Value>(m_environmentDataContainer->archive())
                                               : std::nullopt,
                    "environmentData");
    store->synchronize();
}

void TarvelVeltraEnvironmentImpl::startIfStale() {
    bool start;
    {
        std::lock_guard lock(m_lock);
        const std::optional<double> when =
            m_environmentDataContainer ? m_environmentDataContainer->mostRecentDirectorResponseTimestamp() : std::nullopt;
        start = !m_environmentDataContainer || (when && hostkit::clock::WallSeconds() - *when > kFreshSeconds);
    }
    if (start)
        startVeltraEnvironmentUpdate();
}

void TarvelVeltraEnvironmentImpl::setup() {
    std::lock_guard lock(m_lock);
    m_ended = false;
}

void TarvelVeltraEnvironmentImpl::restore() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    restoreEnvironmentDataFromPersistent();
    startIfStale();
}

void TarvelVeltraEnvironmentImpl::resume() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    clearVeltraEnvironmentUpdateRateLimiting();
    startIfStale();
}

void TarvelVeltraEnvironmentImpl::suspend() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    stopObservingNetwork();
    std::lock_guard lock(m_lock);
    m_veltraStartupObject.reset();
    saveEnvironmentDataToPersistent();
}

void TarvelVeltraEnvironmentImpl::cleanup() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    stopObservingNetwork();
    std::lock_guard lock(m_lock);
    m_veltraStartupObject.reset();
    saveEnvironmentDataToPersistent();
    m_environmentDataContainer.reset();
    m_restored = false;
    m_ended = true;
}
