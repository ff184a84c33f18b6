#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkServiceImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppSocketClientImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThreadImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/tests/TarvelCppTestSupport.h"

#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/TcpPeer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Qo::Tarvel::Base {
namespace {

using hostkit::testing::TcpPeer;

// What a socket's callbacks saw.
struct SocketTrace {
    std::mutex mutex;
    std::vector<std::string> events;
    std::string received; // every byte offered, consumed or not, as framed
    void Add(const std::string& e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
    int Count(const std::string& e) {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    void Attach(TarvelCppSocketRequest& request) {
        request.connectedCallback = [this](TarvelCppSocketClient&) { Add("connected"); };
        request.disconnectedCallback = [this](TarvelCppSocketClient&) { Add("disconnected"); };
        request.errorCallback = [this](TarvelCppSocketClient&, const TarvelCppError& e) {
            Add("error " + std::to_string(e.getCode()));
        };
    }
};

class SocketTest : public SdkTest {
protected:
    SocketTest() { TarvelLog::getComponent().setThresholdLevel(TARVEL_LOG_VERBOSE); }
    ~SocketTest() override {
        service->cleanup();
        TarvelCppThreadPoolImpl::getInstance().close();
        EXPECT_TRUE(WaitFor([] { return TarvelCppThreadPoolImpl::getInstance().threadCount() == 0; }));
    }
    static TarvelCppData View(const std::string& s) {
        return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
    }
    std::shared_ptr<TarvelCppNetworkService> service = TarvelCppNetworkService::getService();
};

TEST_F(SocketTest, FramesBytesByWhatTheDataCallbackConsumes) {
    TcpPeer peer(TcpPeer::Mode::Echo);
    SocketTrace trace;
    TarvelCppSocketRequest request;
    request.address = peer.Address();
    request.connectTimeout = 5;
    trace.Attach(request);
    // Frames are "<text>;": consumes whole frames only, so a partial frame
    // stays in the buffer and comes again with the next bytes.
    std::vector<std::string> frames;
    request.dataCallback = [&](TarvelCppSocketClient&, const TarvelCppData& data) {
        const std::string bytes(reinterpret_cast<const char*>(data.bytes), data.length);
        const size_t end = bytes.rfind(';');
        if (end == std::string::npos)
            return size_t{0};
        size_t start = 0;
        for (size_t semi; (semi = bytes.find(';', start)) != std::string::npos; start = semi + 1)
            trace.Add("frame " + bytes.substr(start, semi - start));
        return end + 1;
    };
    auto client = service->send(request);
    ASSERT_TRUE(WaitFor([&] { return client->getState() == TarvelCppSocketClient::Connected; }));
    EXPECT_EQ(client->sendData(View("one;tw")), 6u);
    ASSERT_TRUE(WaitFor([&] { return trace.Count("frame one") == 1; }));
    EXPECT_EQ(client->sendData(View("o;three;")), 8u);
    ASSERT_TRUE(WaitFor([&] { return trace.Count("frame three") == 1; }));
    client->close();
    EXPECT_EQ(client->getState(), TarvelCppSocketClient::Closed);
    EXPECT_EQ(trace.Events(), (std::vector<std::string>{"connected", "frame one", "frame two", "frame three", "disconnected"}));
    EXPECT_TRUE(WaitFor([&] { return Contains(Lines(), "Work thread for connection " + peer.Address() + " stopped"); }, 2));
    client->close();
    EXPECT_EQ(trace.Count("disconnected"), 1);
    EXPECT_EQ(client->sendData(View("late")), 0u);
    EXPECT_EQ(trace.Events().back(), "error 1005");
}

TEST_F(SocketTest, PeerCloseEndsTheLoopWithOneDisconnect) {
    TcpPeer peer(TcpPeer::Mode::SendThenClose, "bye");
    SocketTrace trace;
    TarvelCppSocketRequest request;
    request.address = peer.Address();
    trace.Attach(request);
    request.dataCallback = [&](TarvelCppSocketClient&, const TarvelCppData& data) {
        trace.Add(std::string(reinterpret_cast<const char*>(data.bytes), data.length));
        return data.length;
    };
    auto client = service->send(request);
    ASSERT_TRUE(WaitFor([&] { return trace.Count("disconnected") == 1; }));
    EXPECT_EQ(client->getState(), TarvelCppSocketClient::Closed);
    EXPECT_EQ(trace.Events(), (std::vector<std::string>{"connected", "bye", "disconnected"}));
    EXPECT_TRUE(WaitFor([&] { return Contains(Lines(), "stopped"); }, 2));
}

TEST_F(SocketTest, FailuresBeforeConnecting) {
    struct Case {
        std::string name;
        std::function<void(TarvelCppSocketRequest&)> prepare;
        std::string error;
    };
    hostkit::testing::LoopbackServer tls(hostkit::testing::LoopbackServer::Scheme::Https);
    const std::string tlsAddress = "127.0.0.1:" + std::to_string(tls.Port());
    for (const Case& c : {Case{"closed port", [](TarvelCppSocketRequest& r) {
                                   r.address = "127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort());
                               }, "error 1010"},
                          Case{"untrusted certificate", [&](TarvelCppSocketRequest& r) {
                                   hostkit::settings::Override("net.caFile", std::string()); // the system's roots only
                                   r.address = tlsAddress;
                                   r.useTls = true;
                               }, "error 1001"}}) {
        SCOPED_TRACE(c.name);
        SocketTrace trace;
        TarvelCppSocketRequest request;
        trace.Attach(request);
        c.prepare(request);
        auto client = service->send(request);
        EXPECT_EQ(client->sendData(View("early")), 0u); // not connected yet, or never
        ASSERT_TRUE(WaitFor([&] { return client->getState() == TarvelCppSocketClient::Closed; }));
        EXPECT_EQ(trace.Count(c.error), 1);
        EXPECT_EQ(trace.Count("connected"), 0);
        EXPECT_EQ(trace.Count("disconnected"), 0);
    }
}

TEST_F(SocketTest, TlsWithTheTestsOwnCertificate) {
    hostkit::testing::LoopbackServer tls(hostkit::testing::LoopbackServer::Scheme::Https); // trusted via "net.caFile"
    SocketTrace trace;
    TarvelCppSocketRequest request;
    request.address = "127.0.0.1:" + std::to_string(tls.Port());
    request.useTls = true;
    request.keepAliveInterval = 30;
    trace.Attach(request);
    std::string reply;
    std::mutex mutex;
    request.dataCallback = [&](TarvelCppSocketClient&, const TarvelCppData& data) {
        std::lock_guard lock(mutex);
        reply.append(reinterpret_cast<const char*>(data.bytes), data.length);
        return data.length;
    };
    auto client = service->send(request);
    ASSERT_TRUE(WaitFor([&] { return client->getState() == TarvelCppSocketClient::Connected; }));
    const std::string get = "GET /none HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(client->sendData(View(get)), get.size());
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard lock(mutex);
        return reply.rfind("HTTP/1.1 404", 0) == 0;
    }));
    client->close();
    EXPECT_EQ(trace.Count("disconnected"), 1);
}

TEST_F(SocketTest, CleanupClosesOpenSocketsAndTheirLoopsEnd) {
    TcpPeer peer(TcpPeer::Mode::Silent);
    SocketTrace trace;
    TarvelCppSocketRequest request;
    request.address = peer.Address();
    trace.Attach(request);
    auto client = service->send(request);
    ASSERT_TRUE(WaitFor([&] { return client->getState() == TarvelCppSocketClient::Connected; }));
    EXPECT_EQ(TarvelCppThreadPoolImpl::getInstance().idleCount(), 0u);
    service->cleanup();
    EXPECT_EQ(trace.Count("disconnected"), 1);
    // The loop wakes through the pipe within one select() round.
    EXPECT_TRUE(WaitFor([] { return TarvelCppThreadPoolImpl::getInstance().idleCount() == 1; }, 2));
}

} // namespace
} // namespace Qo::Tarvel::Base
