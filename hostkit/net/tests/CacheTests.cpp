#include "hostkit/net/Cache.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace hostkit::net {
namespace {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

class CacheTest : public hostkit::testing::HostTest {
protected:
    FetchResult Get(Cache& cache, const std::string& path, bool reload = false) {
        Request request;
        request.url = server.Url(path);
        request.reloadIgnoringCache = reload;
        std::optional<FetchResult> out;
        cache.FetchAsync(request, [&out](const FetchResult& r) { out = r; });
        EXPECT_TRUE(runloop::testing::RunUntil([&] { return out.has_value(); }, 60000));
        return out.value_or(FetchResult{});
    }
    static Reply Answer(int status, std::string body, hostkit::testing::HeaderList headers = {}) {
        Reply reply;
        reply.status = status;
        reply.body = std::move(body);
        reply.headers = std::move(headers);
        return reply;
    }
    static std::string Text(const FetchResult& r) { return {r.body.begin(), r.body.end()}; }

    LoopbackServer server;
};

TEST_F(CacheTest, EntityTagRevalidationReusesTheStoredReply) {
    server.Route("GET", "/c", std::vector<Reply>{Answer(200, "first", {{"ETag", "\"v1\""}}), Answer(304, ""),
                                                 Answer(500, "down")});
    Cache cache("test");
    EXPECT_EQ(Text(Get(cache, "/c")), "first");
    FetchResult reused = Get(cache, "/c");
    EXPECT_EQ(reused.status, 200);
    EXPECT_EQ(Text(reused), "first");
    EXPECT_EQ(reused.response.Header("ETag"), "\"v1\"");
    // A failure is never answered from the cache.
    FetchResult failed = Get(cache, "/c");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(Text(failed), "down");

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Header("If-None-Match"), "");
    EXPECT_EQ(requests[1].Header("If-None-Match"), "\"v1\"");

    // A second cache of the same name finds the stored reply; Clear forgets it.
    EXPECT_TRUE(Cache("test").Lookup(server.Url("/c")));
    cache.Clear();
    EXPECT_FALSE(Cache("test").Lookup(server.Url("/c")));
}

TEST_F(CacheTest, RepliesWithoutTagOrIgnoringTheCacheAreNotStored) {
    server.Route("GET", "/plain", Answer(200, "x"));
    server.Route("GET", "/tagged", Answer(200, "y", {{"ETag", "\"t\""}}));
    Cache cache("test");
    Get(cache, "/plain");
    Get(cache, "/tagged", true);
    EXPECT_FALSE(cache.Lookup(server.Url("/plain")));
    EXPECT_FALSE(cache.Lookup(server.Url("/tagged")));
}

TEST_F(CacheTest, TimedRuleAnswersFromTheStoreUntilItsTimeOut) {
    server.Route("GET", "/t", std::vector<Reply>{Answer(200, "one", {{"ETag", "\"a\""}}), Answer(200, "two"),
                                                 Answer(500, "down")});
    Cache cache("timed", {.entityTags = false, .timedSeconds = 100.0, .offline = false});
    EXPECT_EQ(Text(Get(cache, "/t")), "one");
    clock::testing::Advance(100000);
    FetchResult cached = Get(cache, "/t"); // exactly the time-out: still fresh
    EXPECT_EQ(cached.status, 200);
    EXPECT_EQ(Text(cached), "one");
    EXPECT_EQ(server.Requests().size(), 1u);
    clock::testing::Advance(1000);
    EXPECT_EQ(Text(Get(cache, "/t")), "two"); // stale: to the server, untagged replies stored too
    EXPECT_EQ(server.Requests().at(1).Header("If-None-Match"), ""); // no conditional requests
    clock::testing::Advance(200000);
    EXPECT_EQ(Get(cache, "/t").status, 500); // never the store in place of a failure
    EXPECT_EQ(Text(Get(cache, "/t", true)), "down");
}

TEST_F(CacheTest, OfflineRuleAnswersWithAnyStoredReplyOrFailsAtOnce) {
    server.Route("GET", "/o", Answer(200, "kept"));
    Cache cache("offline", {.entityTags = false, .timedSeconds = std::nullopt, .offline = true});
    EXPECT_EQ(Text(Get(cache, "/o")), "kept");
    sim::SetReachability(0);
    clock::testing::Advance(86400000);
    EXPECT_EQ(Text(Get(cache, "/o")), "kept");
    FetchResult none = Get(cache, "/missing");
    ASSERT_TRUE(none.error);
    EXPECT_EQ(none.error->code, kNotConnected);
    EXPECT_EQ(server.Requests().size(), 1u);
    sim::SetReachability(0x2);
}

} // namespace
} // namespace hostkit::net
