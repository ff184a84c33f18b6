#pragma once

#include "sdk/publisher/Cpp/TarvelBase2/tests/TarvelCppTestSupport.h"
#include "sdk/publisher/iOS/Base/TarvelEnvironmentDataContainer.h"
#include "sdk/publisher/veltra/TarvelVeltraNetwork.h"

#include "sdk/publisher/network/TarvelNetwork.h"

#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

// An environment whose readiness a test sets: answers from its container.
class ScriptedEnvironment : public TarvelEnvironmentDataContainer {
public:
    bool isDataAvailable() override { return available; }
    bool isUpdateInProgress() override { return updating; }
    TarvelErrorRef checkAndInitiateVeltraEnvironmentUpdate() override {
        ++updateStarts;
        return gateError;
    }
    std::atomic<bool> available{true};
    std::atomic<bool> updating{false};
    std::atomic<int> updateStarts{0};
    TarvelErrorRef gateError;
};

// What one backend request's completion saw.
struct VeltraOutcome {
    std::atomic<int> calls{0};
    std::mutex mutex;
    TarvelErrorRef error;
    std::optional<hostkit::Value> json;
    bool Done() const { return calls.load() > 0; }
    TarvelVeltraNetwork::Completion Completion() {
        return [this](TarvelVeltraNetworkConnection& connection) {
            {
                std::lock_guard lock(mutex);
                error = connection.response()->error();
                json = connection.response()->jsonData();
            }
            ++calls; // last: a waiter that sees the call may end this outcome
        };
    }
};

// Points the network component's reachability checks at the server, which
// answers them, so the network status turns OK.
inline void ServeNetworkChecks(hostkit::testing::LoopbackServer& server) {
    hostkit::settings::Override("tarvel.network.primaryCheckUrl", server.Url("/primary"));
    hostkit::settings::Override("tarvel.network.secondaryCheckUrl", server.Url("/secondary"));
    server.Route("HEAD", "/primary", hostkit::testing::Reply{});
    server.Route("HEAD", "/secondary", hostkit::testing::Reply{});
}

inline bool NetworkIsOk() {
    return WaitFor([] {
        auto network = TarvelNetwork::getComponent();
        return network && network->getNetworkStatus() == TARVEL_NETWORK_OK;
    });
}

inline hostkit::testing::Reply JsonReply(const std::string& body, int status = 200) {
    hostkit::testing::Reply r;
    r.status = status;
    r.body = body;
    r.contentType = "application/json";
    return r;
}
