#pragma once

#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/persistence/TarvelVeltraIdManager.h"

#include "hostkit/notify/Notify.h"

#include <mutex>

class TarvelVeltraIdManagerImpl : public TarvelVeltraIdManager, public TarvelLogSource {
public:
    ~TarvelVeltraIdManagerImpl() override;

    std::string getComponentId() override { return "com.qo.tarvel.veltraidmanager"; }
    std::string getLogSourceTitle() override { return "VeltraId"; }
    void restore() override { wakeup(); }
    void resume() override { wakeup(); }
    void suspend() override { sleep(); }
    void cleanup() override { sleep(); }

    std::optional<std::string> getVeltraId() override;
    std::optional<std::string> getAnonymousVeltraId() override;
    // Any digit string and any authenticator name is taken: the client cannot
    // prove a login, the backend checks it.
    TarvelErrorRef loginWithVeltraId(const std::string& veltraId, const std::string& authenticator) override;
    TarvelErrorRef logoutFromAuthenticator(const std::string& authenticator) override;

    void setAnonymousVeltraId(const std::optional<std::string>& id);
    void setCurrentVeltraId(const std::optional<std::string>& id);
    std::optional<std::string> currentVeltraId();
    std::optional<std::string> anonymousVeltraId();
    std::optional<std::string> authenticatorIdentifier();

    void restoreFromPersistent();
    void saveDataToPersistent();
    void onVeltraEnvironmentStartupRequestsFinished();

private:
    void wakeup();
    void sleep();
    // Replaces held with id unless that puts an invalid id over a valid one;
    // posts notification when a valid id changed. False when refused.
    bool replace(std::optional<std::string>& held, const std::optional<std::string>& id, const char* refusal,
                 const std::string& notification);

    // Lifecycle calls and the network thread's start-up notification meet here.
    std::recursive_mutex m_lock;
    std::optional<std::string> m_currentVeltraId;
    std::optional<std::string> m_anonymousVeltraId;
    std::optional<std::string> m_authenticatorIdentifier;
    hostkit::notify::Token m_observer = 0;
};
