#include "hostkit/net/Cache.h"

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

} // namespace
} // namespace hostkit::net
