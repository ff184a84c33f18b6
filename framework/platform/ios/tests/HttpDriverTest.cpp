/*
 * Drives the HTTP driver against a loopback server, and its network status against simulated
 * reachability flags. A transaction is created, given its listener and settings and then started;
 * its callbacks arrive while the test runs the run loop or advances the virtual clock. Listener
 * records them and releases the transaction at its end, so a test must not use the pointer after
 * that. Timeouts are measured on the virtual clock, which lets an hour pass at once.
 */
#include "framework/platform/ios/http/CoreFoundationHttpDriver.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"

#include <gmock/gmock.h>

#include <thread>
#include <nlohmann/json.hpp>

namespace Vilo {
namespace {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace rl = hostkit::runloop;

// Fills a default Reply through the given function, so that a route can be set up within a single
// expression.
Reply Make(const std::function<void(Reply&)>& fill) {
    Reply r;
    fill(r);
    return r;
}

// Notes the callbacks in order; releases the transaction when it ends (or at
// the chunk releaseAtChunk).
struct Listener : IHttpListener {
    // Data callbacks in a row are noted once, so the expected order does not depend on how many
    // chunks the network made; their sizes are kept in chunks.
    std::vector<std::string> order;
    std::vector<size_t> chunks;
    std::string body;
    // -2 means that no response was heard, which keeps it apart from the -1 the driver gives for
    // an unknown length.
    int status = -2, length = -2;
    std::string error;
    bool ended = false;
    // The count it is compared with is at least 1, so -1 never matches and the transaction runs to
    // its end.
    int releaseAtChunk = -1;

    void HttpReceivedResponse(IHttpTransaction* t) override {
        order.push_back("response");
        status = t->GetStatusCode();
        length = t->GetResponseLength();
    }
    void HttpReceivedData(IHttpTransaction* t, void* bytes, size_t n) override {
        // back() needs an entry, so this relies on the response callback coming before the first
        // data.
        if (order.back() != "data")
            order.push_back("data");
        chunks.push_back(n);
        body.append(static_cast<const char*>(bytes), n);
        if (static_cast<int>(chunks.size()) == releaseAtChunk) {
            ended = true;
            t->Release();
        }
    }
    void HttpTransactionComplete(IHttpTransaction* t) override {
        order.push_back("complete");
        ended = true;
        t->Release();
    }
    void HttpTransactionError(IHttpTransaction* t) override {
        order.push_back("error");
        // The message is read before Release, since the transaction may be gone afterwards.
        error = t->GetErrorMessage();
        ended = true;
        t->Release();
    }
};

class HttpDriverTest : public hostkit::testing::HostTest {
protected:
    // The listener and timeout are set before Start so that they hold from the first callback. The
    // returned pointer is good only until the listener releases the transaction.
    IHttpTransaction* Start(const std::string& url, Listener& l, int timeout = 30, const std::string& method = "GET") {
        IHttpTransaction* t = driver.CreateHttpTransaction(method, url);
        t->SetListener(&l);
        t->SetTimeout(timeout);
        t->Start();
        return t;
    }
    void RunTo(Listener& l) { EXPECT_TRUE(rl::testing::RunUntil([&] { return l.ended; }, 600000)); }

    // Declared before the driver and therefore destroyed after it, so the server outlives the
    // driver that talks to it.
    LoopbackServer server;
    CoreFoundationHttpDriver driver;
};

TEST_F(HttpDriverTest, BodyArrivesInChunksOfAtMost2048AfterTheResponseThenCompletes) {
    server.Route("GET", "/big", Make([](Reply& r) { r.body = std::string(5000, 'b'); }));
    server.Route("GET", "/chunked", Make([](Reply& r) {
        r.status = 500;
        r.body = "oops";
        // A chunked reply does not announce its total size, so the listener hears of a length of
        // -1.
        r.chunked = true;
    }));
    Listener big;
    Start(server.Url("/big"), big);
    RunTo(big);
    EXPECT_THAT(big.order, ElementsAre("response", "data", "complete"));
    EXPECT_EQ(big.status, 200);
    EXPECT_EQ(big.length, 5000);
    EXPECT_EQ(big.body, std::string(5000, 'b'));
    for (size_t n : big.chunks)
        EXPECT_LE(n, 2048u);
    // 5000 bytes at 2048 or fewer each take at least three chunks (2048 + 2048 + 904). Short reads
    // can add more, so no exact number is expected.
    EXPECT_GE(big.chunks.size(), 3u);

    Listener err;
    Start(server.Url("/chunked"), err);
    RunTo(err);
    EXPECT_THAT(err.order, ElementsAre("response", "data", "complete")); // an error status completes
    EXPECT_EQ(err.status, 500);
    EXPECT_EQ(err.length, -1); // no Content-Length
}

TEST_F(HttpDriverTest, SilenceEndsInTheWatchdogErrorOnTheVirtualClock) {
    server.Route("GET", "/held", Make([](Reply& r) { r.hold = true; }));
    Listener l;
    const uint64_t start = hostkit::clock::MonotonicMs();
    Start(server.Url("/held"), l, 1);
    // Waits in real time until the server holds the request, so that the clock is moved only once
    // the transaction is truly waiting. These sleeps do not count towards the timeout.
    while (server.Held() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A timeout of 1 second is 1000 ms: after 999 nothing has happened, and the next millisecond
    // brings the error.
    hostkit::clock::testing::Advance(999);
    EXPECT_FALSE(l.ended);
    hostkit::clock::testing::Advance(1);
    EXPECT_THAT(l.order, ElementsAre("error"));
    EXPECT_EQ(l.error, "HTTP transaction timed out.");
    EXPECT_EQ(hostkit::clock::MonotonicMs() - start, 1000u);
    server.Release();
}

TEST_F(HttpDriverTest, ZeroTimeoutHasNoWatchdog) {
    server.Route("GET", "/held", Make([](Reply& r) { r.hold = true; }));
    Listener l;
    IHttpTransaction* t = Start(server.Url("/held"), l, 0);
    while (server.Held() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    hostkit::clock::testing::Advance(3600000);
    EXPECT_TRUE(l.order.empty());
    // No callback has ended this transaction, so the test releases it itself, and does so before
    // the server lets the held reply go.
    t->Release();
    server.Release();
}

TEST_F(HttpDriverTest, RefusedCutOffAndDowngradedTransactionsEndInErrors) {
    server.Route("GET", "/cut", Make([](Reply& r) {
        r.body = std::string(3000, 'c');
        r.cutOff = true;
    }));
    LoopbackServer secure(LoopbackServer::Scheme::Https);
    secure.Route("GET", "/down", Make([&](Reply& r) { r.redirectTo = server.Url("/cut"); }));
    // Four ways to fail: a port that refuses, a body that breaks off, a redirect from https down
    // to http, and text that is not a URL.
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/",
                                   server.Url("/cut"), secure.Url("/down"), std::string("no url at all")}) {
        Listener l;
        Start(url, l);
        RunTo(l);
        // Only the last callback is compared, because the broken-off body may deliver a response
        // and some data before its error.
        EXPECT_EQ(l.order.back(), "error") << url;
        EXPECT_FALSE(l.error.empty()) << url;
    }
}

TEST_F(HttpDriverTest, ReleaseFromDataStopsEverythingAfter) {
    server.Route("GET", "/big", Make([](Reply& r) { r.body = std::string(10000, 'x'); }));
    Listener l;
    l.releaseAtChunk = 1;
    Start(server.Url("/big"), l);
    RunTo(l);
    // RunTo stops as soon as the listener has released, so the loop runs on here to give late
    // callbacks a chance to appear. The 10000 bytes would have made at least five chunks.
    rl::testing::RunFor(100);
    EXPECT_EQ(l.chunks.size(), 1u);
    EXPECT_THAT(l.order, ElementsAre("response", "data"));
}

TEST_F(HttpDriverTest, RequestKeepsEscapesHeadersAreAsciiAndTheBodyIsCopied) {
    server.Route("POST", "/a b", Make([](Reply& r) { r.body = "ok"; }));
    Listener l1, l2;
    IHttpTransaction* t = driver.CreateHttpTransaction("POST", server.Url("/a b?x=%26y"));
    // The raw space has to be escaped to %20, while the %26 already there must neither become &
    // nor be escaped again to %2526.
    t->SetListener(&l1);
    t->SetRequestHeader("X-Name", "v1");
    t->SetRequestHeader("x-name", "v2"); // replaces
    t->SetRequestHeader("X-Wide", "caf\xC3\xA9"); // not ASCII: not set
    char body[] = "payload";
    t->SetRequestBody(body, 7);
    // Changes the caller's buffer after it was handed over; both the serialized request and the
    // one sent must still say payload.
    body[0] = 'X';
    const std::string serialized = t->GetSerializedRequest();
    EXPECT_THAT(serialized, HasSubstr("POST /a%20b?x=%26y HTTP/1.1\r\n"));
    EXPECT_THAT(serialized, ::testing::EndsWith("\r\n\r\npayload"));
    EXPECT_EQ(t->GetStatusCode(), 0);
    EXPECT_EQ(t->GetResponseLength(), -1);
    EXPECT_EQ(t->GetStatusLine(), "");
    t->Start();
    RunTo(l1);
    Start(server.Url("/a%20b?x=%26y"), l2, 30, "POST");
    RunTo(l2);
    const auto log = server.Requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].target, "/a%20b?x=%26y");
    EXPECT_EQ(log[1].target, log[0].target); // with or without the escape: one request
    EXPECT_EQ(log[0].Header("X-Name"), "v2");
    EXPECT_EQ(log[0].Header("X-Wide"), "");
    EXPECT_EQ(log[0].body, "payload");
}

struct StatusListener : INetworkStatusListener {
    std::vector<int> heard;
    void NetworkStatusChanged(int status) override { heard.push_back(status); }
};

TEST_F(HttpDriverTest, ReachabilityFlagsMapToStatusesThatReachListeners) {
    struct Case {
        uint32_t flags;
        int status;
    };
    // In these cases a status other than 0 needs bit 0x2. Adding 0x4 turns 2 into 0, 0x8 brings
    // the 2 back, and 0x10 on top makes it 0 again. With 0x40000 the result is 1 even when 0x4 is
    // set.
    for (Case c : {Case{0x2, 2}, Case{0x2 | 0x4, 0}, Case{0x2 | 0x4 | 0x8, 2}, Case{0x2 | 0x4 | 0x8 | 0x10, 0},
                   Case{0x2 | 0x4 | 0x40000, 1}, Case{0x0, 0}, Case{0x40000, 0}})
        EXPECT_EQ(CoreFoundationHttpDriver::StatusForFlags(c.flags), c.status) << c.flags;

    StatusListener a;
    driver.AddNetworkStatusListener(&a);
    EXPECT_THAT(a.heard, ElementsAre(2)); // told at once
    hostkit::net::sim::SetReachability(0x2 | 0x4 | 0x8); // still 2: nobody told
    // Lets the loop handle this change before the next one, so that each is judged by itself.
    rl::testing::RunUntilIdle();
    hostkit::net::sim::SetReachability(0x40002);
    rl::testing::RunUntilIdle();
    EXPECT_THAT(a.heard, ElementsAre(2, 1));
    EXPECT_EQ(driver.GetNetworkStatus(), 1);
    StatusListener never;
    // Removing a listener that was never added is allowed and does nothing. With the real one
    // removed too, the drop to status 0 below goes unheard.
    driver.RemoveNetworkStatusListener(&never);
    driver.RemoveNetworkStatusListener(&a);
    hostkit::net::sim::SetReachability(0);
    rl::testing::RunUntilIdle();
    EXPECT_EQ(a.heard.size(), 2u);
}

TEST_F(HttpDriverTest, WithoutMonitoringTheStatusStaysUnknown) {
    // Armed before the constructor runs, so that it is this driver's monitoring that fails; the
    // fixture's own driver was made earlier.
    hostkit::fault::Arm("net.reachability");
    CoreFoundationHttpDriver unmonitored;
    StatusListener a;
    unmonitored.AddNetworkStatusListener(&a);
    EXPECT_THAT(a.heard, ElementsAre(3));
    hostkit::net::sim::SetReachability(0x40002);
    rl::testing::RunUntilIdle();
    EXPECT_EQ(unmonitored.GetNetworkStatus(), 3);
}

TEST_F(HttpDriverTest, PrimaryAddressComesFromTheSettingOrFailsWithTheLookupText) {
    hostkit::log::Capture(true);
    EXPECT_EQ(driver.GetPrimaryMACAddress(), "");
    const auto lines = hostkit::log::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Error: if_nametoindex error\n");
    // Each byte becomes two uppercase hex digits joined by colons, with a leading zero where
    // needed: 0 gives 00 and 0x1b gives 1B.
    hostkit::settings::Override("device.linkAddress", nlohmann::json::array({0, 0x1b, 0x63, 0xab, 0xcd, 0xef}));
    EXPECT_EQ(driver.GetPrimaryMACAddress(), "00:1B:63:AB:CD:EF");
    EXPECT_TRUE(hostkit::log::Take().empty()); // never printed
}

} // namespace
} // namespace Vilo
