#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThreadImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/tests/TarvelCppTestSupport.h"
#include "sdk/publisher/network/TarvelNetworkImpl.h"

#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/TcpPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>

namespace Qo::Tarvel::Base {
namespace {

class SdkShutdownTest : public hostkit::testing::HostTest {};

// Tearing the SDK down with work in flight on each of its roads completes
// everything once and ends every thread it started.
TEST_F(SdkShutdownTest, TeardownCompletesEveryTransferOnceAndEndsEveryThread) {
    hostkit::testing::LoopbackServer server;
    hostkit::testing::Reply held;
    held.hold = true;
    server.Route("GET", "/held", held);
    server.Route("HEAD", "/check", hostkit::testing::Reply{});
    hostkit::settings::Override("tarvel.network.primaryCheckUrl", server.Url("/check"));
    hostkit::testing::TcpPeer peer(hostkit::testing::TcpPeer::Mode::Silent);

    TarvelBase::setupTarvel();
    auto network = std::dynamic_pointer_cast<TarvelNetworkImpl>(TarvelNetwork::getComponent());
    ASSERT_TRUE(network);
    ASSERT_TRUE(WaitFor([&] { return network->queuedConnections() == 0; })); // the check is done
    ASSERT_EQ(network->getNetworkStatus(), TARVEL_NETWORK_OK);

    std::atomic<int> portableDone{0}, platformDone{0}, disconnects{0};
    std::atomic<int64_t> portableCode{0}, platformCode{0};
    TarvelCppHttpRequest request(TarvelCppHttpRequest::GET, server.Url("/held"), [&](TarvelCppHttpClient& c) {
        portableCode = c.getResponse().error.getCode();
        ++portableDone;
    });
    auto client = TarvelCppNetworkService::getService()->send(request);
    auto connection = network->sendGetRequest(server.Url("/held"), [&](TarvelNetworkConnectionHandle& c) {
        platformCode = c.response()->error() ? c.response()->error()->code() : 0;
        ++platformDone;
    });
    TarvelCppSocketRequest socketRequest;
    socketRequest.address = peer.Address();
    socketRequest.disconnectedCallback = [&](TarvelCppSocketClient&) { ++disconnects; };
    auto socket = TarvelCppNetworkService::getService()->send(socketRequest);
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 2 && socket->getState() == TarvelCppSocketClient::Connected; }));

    TarvelBase::teardownTarvel();
    EXPECT_EQ(portableDone, 1);
    EXPECT_EQ(portableCode, 1005);
    EXPECT_EQ(platformDone, 1);
    EXPECT_EQ(platformCode, 1005);
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(network->hasRunningThread());
    EXPECT_EQ(TarvelCppNetworkClientManager::getComponent()->runState(), TarvelCppNetworkClientManager::RUN_STATE_IDLE);
    EXPECT_TRUE(WaitFor([] { return TarvelCppThreadPoolImpl::getInstance().threadCount() == 0; }));
    server.Release();
}

} // namespace
} // namespace Qo::Tarvel::Base
