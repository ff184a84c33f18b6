#include "hostkit/net/Net.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"

#include <gmock/gmock.h>

#include <netinet/in.h>

#include <thread>
#include <nlohmann/json.hpp>

namespace hostkit::net {
namespace {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

Reply Make(const std::function<void(Reply&)>& fill) {
    Reply r;
    fill(r);
    return r;
}

// Records a transfer's events in order.
struct Recorder {
    std::vector<std::string> order;
    Response response;
    std::string body;
    std::vector<size_t> chunks;
    std::optional<Error> error;
    bool ended = false;

    Events Make() {
        Events e;
        e.onResponse = [this](const Response& r) {
            order.push_back("response");
            response = r;
        };
        e.onData = [this](std::span<const uint8_t> d) {
            if (order.empty() || order.back() != "data")
                order.push_back("data");
            chunks.push_back(d.size());
            body.append(d.begin(), d.end());
        };
        e.onFinish = [this] {
            order.push_back("finish");
            ended = true;
        };
        e.onError = [this](const Error& err) {
            order.push_back("error");
            error = err;
            ended = true;
        };
        return e;
    }
};

class NetTest : public hostkit::testing::HostTest {
protected:
    Recorder Run(Request request) {
        Recorder rec;
        Transfer::Start(std::move(request), rec.Make(), runloop::RunLoop::Main());
        EXPECT_TRUE(rec.order.empty()) << "an event arrived inside Start";
        EXPECT_TRUE(runloop::testing::RunUntil([&] { return rec.ended; }, 600000));
        return rec;
    }
    static Request Get(const std::string& url) {
        Request r;
        r.url = url;
        return r;
    }
    LoopbackServer server;
};

TEST_F(NetTest, CompletesWithStatusHeadersAndBodyInOrderAlsoForErrorStatuses) {
    const std::string big(5000, 'x');
    server.Route("GET", "/big", Make([&](Reply& r) { r.status = 200; r.headers = {{"X-Tag", "abc"}}; r.body = big; }));
    server.Route("GET", "/chunked", Make([&](Reply& r) { r.body = big; r.chunked = true; r.chunkBytes = 700; }));
    server.Route("GET", "/missing", Make([&](Reply& r) { r.status = 404; r.body = "gone"; }));

    Recorder r = Run(Get(server.Url("/big")));
    EXPECT_THAT(r.order, ElementsAre("response", "data", "finish"));
    EXPECT_EQ(r.response.status, 200);
    EXPECT_EQ(r.response.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(r.response.Header("x-tag"), "abc");
    EXPECT_EQ(r.response.expectedLength, 5000);
    EXPECT_EQ(r.response.finalUrl, server.Url("/big"));
    EXPECT_EQ(r.body, big);

    r = Run(Get(server.Url("/chunked")));
    EXPECT_THAT(r.order, ElementsAre("response", "data", "finish"));
    EXPECT_EQ(r.response.expectedLength, -1);
    EXPECT_EQ(r.body, big);

    r = Run(Get(server.Url("/missing")));
    EXPECT_THAT(r.order, ElementsAre("response", "data", "finish"));
    EXPECT_EQ(r.response.status, 404);
    EXPECT_EQ(r.body, "gone");
}

// A remote site stood in for by content files: its GETs answered from the
// folder with nothing on the network (the host is not on loopback), other
// requests and other hosts refused as offline.
TEST_F(NetTest, ASiteOfTheSettingsIsAnsweredFromItsContentFolder) {
    roots.WriteContent("sites/ads/2/app/Menu/index.json", R"({"ad":1})");
    roots.WriteContent("sites/ads/page.json", "page");
    settings::Override("net.sites", nlohmann::json{{"https://ads.example/", "sites/ads"}});
    const struct {
        const char* url;
        int status; // -1: refused
        const char* body;
    } cases[] = {
        {"https://ads.example/2/app/Menu/?user=1&x=y", 200, R"({"ad":1})"},
        {"https://ads.example/page.json#top", 200, "page"},
        {"https://ads.example/2/app/Other/", 404, ""},
        {"https://ads.example/../../etc/passwd", 404, ""},
        {"https://other.example/2/app/Menu/", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Recorder r = Run(Get(c.url));
        if (c.status < 0) {
            ASSERT_TRUE(r.error);
            EXPECT_EQ(r.error->code, kNotConnected);
            continue;
        }
        EXPECT_THAT(r.order, ElementsAre("response", "data", "finish"));
        EXPECT_EQ(r.response.status, c.status);
        EXPECT_EQ(r.body, c.body);
    }
    Request post = Get("https://ads.example/page.json");
    post.method = "POST";
    Recorder r = Run(post);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, kNotConnected);
}

TEST_F(NetTest, HeldReplyTimesOutOnTheVirtualClockAndNothingFollows) {
    server.Route("GET", "/held", Make([&](Reply& r) { r.body = "late"; r.hold = true; }));
    Request q = Get(server.Url("/held"));
    q.idleTimeoutMs = 1000;
    Recorder rec;
    const uint64_t start = clock::MonotonicMs();
    Transfer t = Transfer::Start(q, rec.Make(), runloop::RunLoop::Main());
    // The request reaching the server takes real time; never wait for ever.
    for (int waited = 0; server.Held() == 0 && waited < 30000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server.Held(), 1);
    clock::testing::Advance(999);
    EXPECT_FALSE(rec.ended);
    clock::testing::Advance(1);
    ASSERT_TRUE(rec.error);
    EXPECT_EQ(rec.error->code, kTimedOut);
    EXPECT_EQ(clock::MonotonicMs() - start, 1000u);
    EXPECT_FALSE(t.Active());
    server.Release();
    runloop::testing::RunUntilIdle();
    EXPECT_THAT(rec.order, ElementsAre("error"));
}

TEST_F(NetTest, FailuresEndInErrorsWithTheirCodes) {
    server.Route("GET", "/cut", Make([&](Reply& r) { r.body = std::string(4000, 'c'); r.cutOff = true; }));
    LoopbackServer secure(LoopbackServer::Scheme::Https);
    secure.Route("GET", "/to-http", Make([&](Reply& r) { r.redirectTo = server.Url("/big"); }));
    secure.Route("GET", "/elsewhere", Make([&](Reply& r) { r.redirectTo = "https://example.com/"; }));

    struct Case {
        std::string url;
        int code;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/", kCannotConnect},
        {server.Url("/cut"), kConnectionLost},
        {secure.Url("/to-http"), kUnsupportedUrl},
        {secure.Url("/elsewhere"), kNotConnected},
        {"http://example.com/", kNotConnected},
        {"ftp://127.0.0.1/x", kUnsupportedUrl},
        {"not a url", kBadUrl},
    };
    for (const Case& c : cases) {
        Recorder r = Run(Get(c.url));
        ASSERT_TRUE(r.error) << c.url;
        EXPECT_EQ(r.error->code, c.code) << c.url;
        EXPECT_EQ(r.order.back(), "error") << c.url;
    }
    EXPECT_TRUE(secure.Requests().size() == 2);
}

TEST_F(NetTest, RedirectsAreFollowedAndOnlyTheFinalResponseIsSeen) {
    server.Route("GET", "/old", Make([&](Reply& r) { r.redirectTo = "/new?q=1"; }));
    server.Route("GET", "/new", Make([&](Reply& r) { r.body = "here"; }));
    Recorder r = Run(Get(server.Url("/old")));
    EXPECT_THAT(r.order, ElementsAre("response", "data", "finish"));
    EXPECT_EQ(r.response.status, 200);
    EXPECT_EQ(r.response.finalUrl, server.Url("/new?q=1"));
    EXPECT_EQ(r.body, "here");

    Request noFollow = Get(server.Url("/old"));
    noFollow.followRedirects = false;
    r = Run(noFollow);
    EXPECT_EQ(r.response.status, 302);
}

TEST_F(NetTest, HttpsVerifiesThePeerAgainstTheTrustedCertificate) {
    LoopbackServer secure(LoopbackServer::Scheme::Https);
    secure.Route("GET", "/s", Make([&](Reply& r) { r.body = "secret"; }));
    Recorder r = Run(Get(secure.Url("/s")));
    EXPECT_EQ(r.body, "secret");
    settings::Override("net.caFile", "/nonexistent.pem");
    r = Run(Get(secure.Url("/s")));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, kSecureConnectionFailed);
}

TEST_F(NetTest, RequestGoesOutAsGiven) {
    server.Route("POST", "/post", Make([&](Reply& r) { r.body = "ok"; }));
    server.Route("PUT", "/put", Make([&](Reply& r) { r.body = "ok"; }));
    Request q = Get(server.Url("/post?a=%26b&c=d e"));
    q.method = "POST";
    q.headers = {{"X-One", "1"}, {"X-Empty", ""}};
    q.body = {'h', 'i'};
    Run(q);
    Request empty = Get(server.Url("/post"));
    empty.method = "POST";
    Run(empty);
    Request put = Get(server.Url("/put"));
    put.method = "PUT";
    put.body = {'p'};
    Run(put);

    const auto log = server.Requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].target, "/post?a=%26b&c=d%20e"); // the escaped '&' stays an escape
    EXPECT_EQ(log[0].Header("X-One"), "1");
    EXPECT_EQ(log[0].body, "hi");
    EXPECT_EQ(log[1].Header("Content-Length"), "0");
    EXPECT_EQ(log[2].method, "PUT");
    EXPECT_EQ(log[2].body, "p");
    EXPECT_THAT(Serialize(q), HasSubstr("POST /post?a=%26b&c=d%20e HTTP/1.1\r\n"));
    EXPECT_THAT(Serialize(q), HasSubstr("X-One: 1\r\n"));
    EXPECT_THAT(Serialize(q), ::testing::EndsWith("\r\n\r\nhi"));
}

TEST_F(NetTest, EmptyHeaderValuesGoOutAsEmptyFields) {
    hostkit::testing::RawCapture raw;
    Request q = Get(raw.Url("/raw"));
    q.headers = {{"X-Empty", ""}, {"X-Full", "v"}};
    Recorder r = Run(q);
    EXPECT_EQ(r.response.status, 200);
    const std::string sent = raw.Request();
    EXPECT_THAT(sent, HasSubstr("GET /raw HTTP/1.1\r\n"));
    EXPECT_THAT(sent, HasSubstr("\r\nX-Empty:\r\n"));
    EXPECT_THAT(sent, HasSubstr("\r\nX-Full: v\r\n"));
}

TEST_F(NetTest, CancelStopsEveryFurtherEventAndOfflineFailsAtOnce) {
    server.Route("GET", "/x", Make([&](Reply& r) { r.body = "x"; }));
    Recorder rec;
    Transfer t = Transfer::Start(Get(server.Url("/x")), rec.Make(), runloop::RunLoop::Main());
    t.Cancel();
    runloop::testing::RunFor(100);
    EXPECT_TRUE(rec.order.empty());

    settings::Override("net.offline", true);
    Recorder r = Run(Get(server.Url("/x")));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, kNotConnected);
    EXPECT_EQ(r.error->description, "The Internet connection appears to be offline.");
}

TEST_F(NetTest, InjectedFaultsFailLikeTheNetwork) {
    server.Route("GET", "/x", Make([&](Reply& r) { r.body = "x"; }));
    for (auto [point, code] : {std::pair{"net.dns", kCannotFindHost}, std::pair{"net.connect", kCannotConnect}}) {
        fault::Arm(point);
        Recorder r = Run(Get(server.Url("/x")));
        ASSERT_TRUE(r.error) << point;
        EXPECT_EQ(r.error->code, code);
    }
    EXPECT_EQ(Run(Get(server.Url("/x"))).body, "x");
}

TEST_F(NetTest, FetchAsyncAndSyncGatherTheWholeReply) {
    server.Route("GET", "/f", Make([&](Reply& r) { r.status = 201; r.body = "whole"; }));
    FetchResult got;
    bool done = false;
    FetchAsync(Get(server.Url("/f")), [&](const FetchResult& r) {
        got = r;
        done = true;
    });
    ASSERT_TRUE(runloop::testing::RunUntil([&] { return done; }, 60000));
    EXPECT_EQ(got.status, 201);
    EXPECT_EQ(std::string(got.body.begin(), got.body.end()), "whole");

    FetchResult sync = FetchSync(Get(server.Url("/f")));
    EXPECT_EQ(sync.status, 201);
    EXPECT_EQ(std::string(sync.body.begin(), sync.body.end()), "whole");
    FetchResult failed = FetchSync(Get("http://example.com/"));
    EXPECT_EQ(failed.status, -1);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, kNotConnected);
}

TEST(NetUrl, EscapingKeepsEscapesAndDelimiters) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"http://h/a b", "http://h/a%20b"},
        {"http://h/a%20b", "http://h/a%20b"},
        {"http://h/?q=%26x&y=%2F", "http://h/?q=%26x&y=%2F"},
        {"http://h/100%", "http://h/100%25"},
        {"http://h/%zz", "http://h/%25zz"},
        {"http://h/\xC3\xA9<>\"", "http://h/%C3%A9%3C%3E%22"},
        {"http://u:p@h:8/p;x?a=b#f", "http://u:p@h:8/p;x?a=b#f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeUrl(c.in), c.out) << c.in;

    EXPECT_EQ(PercentEncode("a b&c/d~"), "a%20b%26c%2Fd~");
    EXPECT_EQ(PercentEncode("a b/c", "/"), "a%20b/c");
    EXPECT_EQ(PercentDecode("a%20b%2f"), "a b/");
    EXPECT_EQ(PercentDecode("%"), std::nullopt);
    EXPECT_EQ(PercentDecode("%4"), std::nullopt);
    EXPECT_EQ(PercentDecode("%G0"), std::nullopt);
    for (const char* host : {"localhost", "127.0.0.1", "127.255.0.9", "::1", "[::1]", "a.localhost"})
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    for (const char* host : {"example.com", "128.0.0.1", "127.0.0.1.evil.com", "127.0.0.256", "localhost.com", ""})
        EXPECT_FALSE(IsLoopbackHost(host)) << host;
}

class ReachabilityTest : public hostkit::testing::HostTest {};

TEST_F(ReachabilityTest, FlagsComeFromSettingsAndChangesReachScheduledWatchers) {
    sockaddr_in zero{};
    zero.sin_family = AF_INET;
    auto watched = Reachability::ForAddress(reinterpret_cast<const sockaddr*>(&zero));
    auto unwatched = Reachability::ForHost("example.com");
    ASSERT_TRUE(watched && unwatched);
    uint32_t flags = 0;
    ASSERT_TRUE(watched->GetFlags(flags));
    EXPECT_EQ(flags, 0x2u);
    std::vector<uint32_t> heard, unheard;
    watched->SetCallback([&](uint32_t f) { heard.push_back(f); });
    unwatched->SetCallback([&](uint32_t f) { unheard.push_back(f); });
    watched->Schedule(runloop::RunLoop::Main());
    sim::SetReachability(0x40002);
    sim::SetReachability(0x40002); // no change, no call
    EXPECT_TRUE(heard.empty()); // delivered through the loop
    runloop::testing::RunUntilIdle();
    EXPECT_THAT(heard, ElementsAre(0x40002u));
    EXPECT_TRUE(unheard.empty());
    ASSERT_TRUE(unwatched->GetFlags(flags));
    EXPECT_EQ(flags, 0x40002u);
    watched->Unschedule();
    sim::SetReachability(0);
    runloop::testing::RunUntilIdle();
    EXPECT_EQ(heard.size(), 1u);

    fault::Arm("net.reachability");
    EXPECT_EQ(Reachability::ForAddress(reinterpret_cast<const sockaddr*>(&zero)), nullptr);
}

} // namespace
} // namespace hostkit::net
