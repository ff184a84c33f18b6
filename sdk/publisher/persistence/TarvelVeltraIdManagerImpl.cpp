#include "sdk/publisher/persistence/TarvelVeltraIdManagerImpl.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"
#include "sdk/publisher/persistence/TarvelUtility.h"
#include "sdk/publisher/veltra/TarvelVeltraEnvironment.h"

namespace {

constexpr char kMainStore[] = "com.qo.tarvel.veltraidmanager";
constexpr char kAnonymousStore[] = "com.qo.tarvel.veltraidmanager.anonymousId";
constexpr char kDataVersion[] = "1.0.0";

bool Valid(const std::optional<std::string>& id) { return id && TarvelUtility::validString(*id); }

const char* Text(const std::optional<std::string>& value) { return value ? value->c_str() : "(null)"; }

std::optional<std::string> EnvironmentVeltraId() {
    auto environment = TarvelVeltraEnvironment::getComponent();
    return environment ? environment->getVeltraId() : std::nullopt;
}

void SetOrRemove(TarvelPersistence& store, const std::string& key, const std::optional<std::string>& value) {
    store.setValue(value ? std::optional<hostkit::Value>(hostkit::Value(*value)) : std::nullopt, key);
}

} // namespace

std::shared_ptr<TarvelVeltraIdManager> TarvelVeltraIdManager::getComponent() {
    return std::dynamic_pointer_cast<TarvelVeltraIdManager>(TarvelBase::getComponent("com.qo.tarvel.veltraidmanager"));
}

TarvelErrorRef TarvelVeltraIdManagerError::errorWithErrorCode(int64_t code, const std::string& reason) {
    return TarvelError::initWithErrorCause(nullptr, "TarvelVeltraIdManager", code, reason);
}

TarvelVeltraIdManagerImpl::~TarvelVeltraIdManagerImpl() {
    if (m_observer)
        hostkit::notify::Center::Default().Remove(m_observer);
}

std::optional<std::string> TarvelVeltraIdManagerImpl::currentVeltraId() {
    std::lock_guard lock(m_lock);
    return m_currentVeltraId;
}

std::optional<std::string> TarvelVeltraIdManagerImpl::anonymousVeltraId() {
    std::lock_guard lock(m_lock);
    return m_anonymousVeltraId;
}

std::optional<std::string> TarvelVeltraIdManagerImpl::authenticatorIdentifier() {
    std::lock_guard lock(m_lock);
    return m_authenticatorIdentifier;
}

void TarvelVeltraIdManagerImpl::wakeup() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    restoreFromPersistent();
    if (!Valid(m_anonymousVeltraId))
        setAnonymousVeltraId(EnvironmentVeltraId());
    if (!Valid(m_currentVeltraId))
        setCurrentVeltraId(m_anonymousVeltraId);
    if (!m_observer)
        m_observer = hostkit::notify::Center::Default().Observe(
            VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_FINISHED, nullptr,
            [this](const hostkit::notify::Note& note) {
                // Only a successful update brings an id; reading the
                // environment after a failed one would start the next update
                // at once, again and again.
                const hostkit::Value* result = note.userInfo.Find("result");
                if (result && result->AsText() == "1")
                    onVeltraEnvironmentStartupRequestsFinished();
            });
}

void TarvelVeltraIdManagerImpl::sleep() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    if (m_observer) {
        hostkit::notify::Center::Default().Remove(m_observer);
        m_observer = 0;
    }
    saveDataToPersistent();
}

void TarvelVeltraIdManagerImpl::onVeltraEnvironmentStartupRequestsFinished() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    // A delivery already under way when the manager went to sleep finds it no
    // longer observing: it reads and stores nothing after the sleep.
    if (!m_observer)
        return;
    setAnonymousVeltraId(EnvironmentVeltraId());
    if (!Valid(m_currentVeltraId))
        setCurrentVeltraId(m_anonymousVeltraId);
}

void TarvelVeltraIdManagerImpl::restoreFromPersistent() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    if (TarvelPersistenceRef main = TarvelPersistenceService::getPersistenceForTarvelComponent(kMainStore, TARVEL_PERSISTENCE_CACHE)) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "Loaded persistence data version, %s.",
                          Text(main->getStringValue("dataVersion")));
        m_currentVeltraId = main->getStringValue("currentId");
        m_authenticatorIdentifier = main->getStringValue("authenticator");
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "Loaded Veltra ID, %s, with authenticator, %s.", Text(m_currentVeltraId),
                          Text(m_authenticatorIdentifier));
    } else {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "Could not get persistence object to load from.");
    }
    std::optional<std::string> anonymous;
    if (TarvelPersistenceRef store =
            TarvelPersistenceService::getPersistenceForTarvelComponent(kAnonymousStore, TARVEL_PERSISTENCE_DOCUMENT)) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "Loaded persistence data version, %s.",
                          Text(store->getStringValue("dataVersion")));
        anonymous = store->getStringValue("anonymousId");
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "Loaded anonymous Veltra ID, %s.", Text(anonymous));
    } else {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "Could not get anonymous Veltra ID persistence object to load from.");
    }
    setAnonymousVeltraId(anonymous);
}

void TarvelVeltraIdManagerImpl::saveDataToPersistent() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    if (TarvelPersistenceRef store =
            TarvelPersistenceService::getPersistenceForTarvelComponent(kAnonymousStore, TARVEL_PERSISTENCE_DOCUMENT)) {
        if (m_anonymousVeltraId) {
            Log().writeSource(TARVEL_LOG_DEBUG, *this, "Saving anonymous Veltra ID, %s, to persistent.", m_anonymousVeltraId->c_str());
            store->setValue(hostkit::Value(kDataVersion), "dataVersion");
            store->setValue(hostkit::Value(*m_anonymousVeltraId), "anonymousId");
            store->setBackUp(true);
            store->synchronize();
        }
    } else {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "Could not get anonymous Veltra ID persistence object to save to.");
    }
    if (TarvelPersistenceRef main = TarvelPersistenceService::getPersistenceForTarvelComponent(kMainStore, TARVEL_PERSISTENCE_CACHE)) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "Saving current Veltra ID, %s, and authenticator, %s, to persistent.",
                          Text(m_currentVeltraId), Text(m_authenticatorIdentifier));
        main->setValue(hostkit::Value(kDataVersion), "dataVersion");
        SetOrRemove(*main, "currentId", m_currentVeltraId);
        SetOrRemove(*main, "authenticator", m_authenticatorIdentifier);
        main->synchronize();
    } else {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "Could not get persistence object to save to.");
    }
}

bool TarvelVeltraIdManagerImpl::replace(std::optional<std::string>& held, const std::optional<std::string>& id,
                                        const char* refusal, const std::string& notification) {
    if (Valid(held) && !Valid(id)) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, refusal, held->c_str());
        return false;
    }
    const std::optional<std::string> old = held;
    held = id;
    saveDataToPersistent();
    if (Valid(old) && old != id)
        hostkit::notify::Center::Default().Post(
            notification, nullptr,
            hostkit::Value(hostkit::Dict{{"previousVeltraId", hostkit::Value(old.value_or(""))},
                                         {"currentVeltraId", hostkit::Value(id.value_or(""))}}));
    return true;
}

void TarvelVeltraIdManagerImpl::setAnonymousVeltraId(const std::optional<std::string>& id) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    if (replace(m_anonymousVeltraId, id, "Attempt to set invalid anonymous Veltra ID over existing ID, %s. Ignoring attempt.",
                VELTRA_ID_MANAGER_NOTIFICATION_ANONYMOUS_VELTRA_ID_CHANGED) &&
        !m_authenticatorIdentifier)
        setCurrentVeltraId(id);
}

void TarvelVeltraIdManagerImpl::setCurrentVeltraId(const std::optional<std::string>& id) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(m_lock);
    replace(m_currentVeltraId, id, "Attempt to set invalid current Veltra ID over existing ID, %s. Ignoring attempt.",
            VELTRA_ID_MANAGER_NOTIFICATION_VELTRA_ID_CHANGED);
}

std::optional<std::string> TarvelVeltraIdManagerImpl::getVeltraId() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    std::lock_guard lock(m_lock);
    return Valid(m_currentVeltraId) ? m_currentVeltraId : getAnonymousVeltraId();
}

std::optional<std::string> TarvelVeltraIdManagerImpl::getAnonymousVeltraId() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    {
        std::lock_guard lock(m_lock);
        if (Valid(m_anonymousVeltraId))
            return m_anonymousVeltraId;
    }
    return EnvironmentVeltraId();
}

TarvelErrorRef TarvelVeltraIdManagerImpl::loginWithVeltraId(const std::string& veltraId, const std::string& authenticator) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    std::lock_guard lock(m_lock);
    if (m_authenticatorIdentifier)
        return TarvelVeltraIdManagerError::errorWithErrorCode(
            TarvelVeltraIdManagerError::ALREADY_IN_STATE, "Already logged in with authenticator, " + *m_authenticatorIdentifier);
    if (!TarvelUtility::validString(veltraId) || !TarvelUtility::isOnlyDecimalCharacters(veltraId))
        return TarvelVeltraIdManagerError::errorWithErrorCode(TarvelVeltraIdManagerError::ID_NOT_NUMERIC,
                                                              "Veltra ID must be numeric digits.");
    if (!TarvelUtility::validString(authenticator))
        return TarvelVeltraIdManagerError::errorWithErrorCode(TarvelVeltraIdManagerError::AUTHENTICATOR_REQUIRED,
                                                              "Authenticator string required for login API.");
    m_authenticatorIdentifier = authenticator;
    setCurrentVeltraId(veltraId);
    return nullptr;
}

TarvelErrorRef TarvelVeltraIdManagerImpl::logoutFromAuthenticator(const std::string& authenticator) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    std::lock_guard lock(m_lock);
    if (!m_authenticatorIdentifier)
        return TarvelVeltraIdManagerError::errorWithErrorCode(TarvelVeltraIdManagerError::ALREADY_IN_STATE,
                                                              "Already logged out.");
    if (!TarvelUtility::validString(authenticator))
        return TarvelVeltraIdManagerError::errorWithErrorCode(TarvelVeltraIdManagerError::AUTHENTICATOR_REQUIRED,
                                                              "Authenticator string required for logout API.");
    if (authenticator != *m_authenticatorIdentifier)
        return TarvelVeltraIdManagerError::errorWithErrorCode(
            TarvelVeltraIdManagerError::WRONG_AUTHENTICATOR,
            "Logout must be performed by the same authenticator that logged in, " + *m_authenticatorIdentifier);
    // The authenticator is cleared before the save, so one save stores the
    // logged-out state whole.
    m_authenticatorIdentifier.reset();
    setCurrentVeltraId(m_anonymousVeltraId);
    if (m_currentVeltraId != m_anonymousVeltraId) // refused: store the logout all the same
        saveDataToPersistent();
    return nullptr;
}
