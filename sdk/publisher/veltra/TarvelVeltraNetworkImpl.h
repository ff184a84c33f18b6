#pragma once

#include "sdk/publisher/veltra/TarvelVeltraNetwork.h"

#include "hostkit/notify/Notify.h"

#include <mutex>
#include <vector>

class TarvelVeltraNetworkImpl : public TarvelVeltraNetwork, public TarvelLogSource {
public:
    ~TarvelVeltraNetworkImpl() override;

    std::string getComponentId() override { return "com.qo.tarvel.veltranetwork"; }
    std::string getLogSourceTitle() override { return "VeltraNetwork"; }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    // Fails every waiting request with 1005 (cancelled), so each completion runs once.
    void cleanup() override;

    std::shared_ptr<TarvelVeltraNetworkConnection> sendGetRequest(const std::string& baseUrl, const std::string& api,
                                                                  const Parameters& urlParameters,
                                                                  Completion completion) override;
    std::shared_ptr<TarvelVeltraNetworkConnection> sendPostRequest(const std::string& baseUrl, const std::string& api,
                                                                   const Parameters& urlParameters,
                                                                   const hostkit::Value& jsonPostData,
                                                                   Completion completion) override;
    std::shared_ptr<TarvelVeltraNetworkConnection> sendPostRequest(const std::string& baseUrl, const std::string& api,
                                                                   const std::map<std::string, std::string>& additionalHeaders,
                                                                   const Parameters& urlParameters,
                                                                   const hostkit::Value& jsonPostData,
                                                                   Completion completion) override;
    void sendRequest(std::shared_ptr<TarvelVeltraRequest> request, Completion completion) override;
    std::shared_ptr<TarvelVeltraNetworkConnection> sendVeltraRequest(std::shared_ptr<TarvelVeltraRequest> request,
                                                                     Completion completion);

    std::string getValidSessionId() override;
    static std::string generateSessionId();
    std::string sessionId();

    // The environment's start-up-finished notification: starts the waiting
    // requests, or fails them with the update's error (1005 when it has none).
    void onEnvironmentNotification(const hostkit::notify::Note& note);

private:
    void stopObserving();

    std::recursive_mutex m_lock;
    std::vector<std::shared_ptr<TarvelVeltraNetworkConnection>> m_pendingRequests;
    std::string m_sessionId;
    bool m_sessionIdNeedsRefresh = false;
    hostkit::notify::Token m_observer = 0;
};
