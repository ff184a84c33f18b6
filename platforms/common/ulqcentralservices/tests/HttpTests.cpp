#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

namespace ulqcentralservices {
namespace {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

// One HTTP answer, waited for with a bounded real-time deadline.
struct CapturedReply {
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    int status = 0;
    std::string body;
    Platform::Headers headers;

    Platform::HTTPCallback Callback() {
        return [this](int s, const std::vector<uint8_t>& b, const Platform::Headers& h) {
            std::lock_guard lock(mutex);
            done = true;
            status = s;
            body.assign(b.begin(), b.end());
            headers = h;
            wake.notify_all();
        };
    }
    bool Wait() {
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, std::chrono::seconds(10), [&] { return done; });
    }
};

Reply Answering(int status, std::string body, hostkit::testing::HeaderList headers = {}) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    return reply;
}

class HttpTest : public hostkit::testing::HostTest {
protected:
    HttpTest() {
        testing::ResetCMPDetection();
        platform = std::static_pointer_cast<IOSPlatform>(createPlatformIOS([] { return nullptr; }));
    }
    std::shared_ptr<IOSPlatform> platform;
};

TEST_F(HttpTest, StatusBodyAndHeadersBothWays) {
    LoopbackServer server;
    server.Route("POST", "/echo", Answering(201, "made", {{"X-Reply-Case", "Yes"}}));
    server.Route("GET", "/missing", Answering(404, "no"));
    CapturedReply posted, missing;
    platform->sendHTTPRequest(server.Url("/echo"), "POST", {{"X-Mixed-Case", "v"}, {"X-Empty", ""}}, "body",
                              HTTPOptions{}, posted.Callback());
    platform->sendHTTPRequest(server.Url("/missing"), "GET", {}, "", HTTPOptions{}, missing.Callback());
    ASSERT_TRUE(posted.Wait());
    ASSERT_TRUE(missing.Wait());
    EXPECT_EQ(posted.status, 201);
    EXPECT_EQ(posted.body, "made");
    EXPECT_EQ(posted.headers["X-Reply-Case"], "Yes");
    EXPECT_EQ(missing.status, 404); // any status is delivered
    EXPECT_EQ(missing.body, "no");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& request = requests[0].method == "POST" ? requests[0] : requests[1];
    EXPECT_EQ(request.body, "body");
    EXPECT_EQ(request.Header("x-mixed-case"), "v");
    // Header case and empty values, as the bytes went out.
    hostkit::testing::RawCapture raw;
    CapturedReply captured;
    platform->sendHTTPRequest(raw.Url("/raw"), "GET", {{"X-Mixed-Case", "v"}, {"X-Empty", ""}}, "", HTTPOptions{},
                              captured.Callback());
    const std::string bytes = raw.Request();
    ASSERT_TRUE(captured.Wait());
    EXPECT_NE(bytes.find("X-Mixed-Case: v\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("X-Empty:\r\n"), std::string::npos) << bytes;
}

TEST_F(HttpTest, FailedTransfersGiveMinusOne) {
    LoopbackServer server;
    Reply cut = Answering(200, std::string(4000, 'x'));
    cut.cutOff = true;
    server.Route("GET", "/cut", cut);
    const std::string urls[] = {"http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/",
                                server.Url("/cut"), "file:///etc/hostname", "ftp://127.0.0.1/x"};
    for (const std::string& url : urls) {
        CapturedReply answer;
        platform->sendHTTPRequest(url, "GET", {}, "", HTTPOptions{}, answer.Callback());
        ASSERT_TRUE(answer.Wait()) << url;
        EXPECT_EQ(answer.status, -1) << url;
        EXPECT_TRUE(answer.body.empty());
        EXPECT_TRUE(answer.headers.empty());
    }
}

TEST_F(HttpTest, HeldReplyTimesOutOnTheVirtualClock) {
    LoopbackServer server;
    Reply held = Answering(200, "late");
    held.hold = true;
    server.Route("GET", "/held", held);
    CapturedReply answer;
    platform->sendHTTPRequest(server.Url("/held"), "GET", {}, "", HTTPOptions{5000}, answer.Callback());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Held() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    hostkit::clock::testing::Advance(4999);
    {
        std::unique_lock lock(answer.mutex);
        EXPECT_FALSE(answer.wake.wait_for(lock, std::chrono::milliseconds(100), [&] { return answer.done; }));
    }
    hostkit::clock::testing::Advance(1);
    ASSERT_TRUE(answer.Wait());
    EXPECT_EQ(answer.status, -1);
    server.Release();
}

TEST_F(HttpTest, CutDownloadResumesByRange) {
    LoopbackServer server;
    std::string whole;
    for (int i = 0; i < 5000; ++i) whole += char('a' + i % 26);
    Reply cut = Answering(200, whole);
    cut.cutOff = true;
    int attempts = 0;
    std::string range;
    server.Route("GET", "/file", [&](const hostkit::testing::LoggedRequest& request) {
        if (++attempts == 1) return cut;
        range = request.Header("Range");
        return Answering(200, whole); // the server answers a range request with 206 and the slice
    });
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::string> results;
    const std::string destination = platform->privateFilePath("payloads/f");
    platform->downloadFile(server.Url("/file"), destination, HTTPOptions{}, [&](int code, const std::string& path) {
        std::lock_guard lock(mutex);
        results.push_back(std::to_string(code) + " " + path);
        wake.notify_all();
    }, false);
    // The first attempt fails; the retry waits one second of the clock,
    // which moves on in small steps until the answer comes.
    uint64_t advanced = 0;
    std::unique_lock lock(mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (results.empty() && std::chrono::steady_clock::now() < deadline) {
        if (wake.wait_for(lock, std::chrono::milliseconds(20), [&] { return !results.empty(); })) break;
        lock.unlock();
        hostkit::clock::testing::Advance(100);
        advanced += 100;
        lock.lock();
    }
    ASSERT_FALSE(results.empty());
    EXPECT_GE(advanced, 1000u);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0] == "206 " + destination || results[0] == "200 " + destination) << results[0];
    EXPECT_EQ(range.rfind("bytes=", 0), 0u);
    auto bytes = hostkit::fs::ReadFile(destination);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), whole);
}

} // namespace
} // namespace ulqcentralservices
