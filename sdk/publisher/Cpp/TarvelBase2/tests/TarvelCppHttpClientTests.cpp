/*
 * Runs the HTTP client against servers on the local machine, from plain requests to broken
 * replies. The fixture starts the network manager, a test sends through the service and waits for
 * the end, then compares the response, the order of the callbacks and what the server logged.
 * Tests that suspend or shut down hold the server's reply back, so that the transfer is in flight
 * when the manager acts. Callbacks run on the manager's work thread, so their traces are kept
 * under a lock. One fixture leaves the manager unstarted to reach requests that are still queued.
 */
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThreadImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/tests/TarvelCppTestSupport.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/TcpPeer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

namespace Qo::Tarvel::Base {
namespace {

using hostkit::testing::LoggedRequest;
using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;
using hostkit::testing::TcpPeer;

// A reply of status and body (headers optional, sent chunked when chunkBytes > 0).
Reply R(int status, std::string body, hostkit::testing::HeaderList headers = {}, size_t chunkBytes = 0) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    reply.chunked = chunkBytes > 0;
    // Stays above zero even for a reply that is not chunked.
    reply.chunkBytes = chunkBytes > 0 ? chunkBytes : 1024;
    return reply;
}

// A file that cannot be opened reads as an empty string, so a comparison with the expected bytes
// fails instead of the helper.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Body(const TarvelCppHttpResponse& response) {
    // Built from pointer and length, because the data may contain zero bytes and need not end with
    // one.
    return std::string(reinterpret_cast<const char*>(response.data.bytes), response.data.length);
}

// What a request's callbacks saw, in order, and on which threads.
struct Trace {
    std::mutex mutex;
    std::vector<std::string> events;
    // A set, so its size tells on how many different threads the callbacks ran.
    std::set<std::thread::id> threads;
    void Add(const std::string& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
        threads.insert(std::this_thread::get_id());
    }
    // The callbacks keep a pointer to this trace, which therefore has to outlive the transfer. No
    // data callback is set, so a test that wants data events adds its own.
    void Attach(TarvelCppHttpRequest& request) {
        request.headerCallback = [this](TarvelCppHttpClient&, const std::map<std::string, std::string>&) { Add("header"); };
        request.errorCallback = [this](TarvelCppHttpClient&, const TarvelCppError& e) {
            Add("error " + std::to_string(e.getCode()) + " " + e.getReason());
        };
        request.completionCallback = [this](TarvelCppHttpClient&) { Add("complete"); };
    }
    std::vector<std::string> Events() {
        // A copy made under the lock can be compared while the work thread goes on adding events.
        std::lock_guard lock(mutex);
        return events;
    }
};

// Starts the manager for a test and checks on the way out that it comes to rest.
class PortableHttpTest : public SdkTest {
protected:
    PortableHttpTest() {
        // Starts the work thread. Requests sent before this stay in the queue.
        manager->restore();
        // Keeps the log blocks of each transfer out, which appear at the debug threshold.
        TarvelLog::getComponent().setThresholdLevel(TARVEL_LOG_INFO);
    }
    ~PortableHttpTest() override {
        manager->cleanup();
        // Checked without waiting: cleanup() must return with the manager already idle.
        EXPECT_EQ(manager->runState(), TarvelCppNetworkClientManager::RUN_STATE_IDLE);
        manager->teardown();
        EXPECT_TRUE(WaitFor([] { return TarvelCppThreadPoolImpl::getInstance().threadCount() == 0; }));
    }

    // Sends and waits (bounded) for the end.
    std::shared_ptr<TarvelCppHttpClient> Run(const TarvelCppHttpRequest& request, double seconds = 10) {
        // The request may go out of scope in the caller while the returned client still gives
        // access to the response.
        auto client = service->send(request);
        EXPECT_TRUE(WaitFor([&] { return client->isComplete(); }, seconds)) << request.url;
        return client;
    }
    static TarvelCppHttpRequest Get(const std::string& url) {
        return TarvelCppHttpRequest(TarvelCppHttpRequest::GET, url, [](TarvelCppHttpClient&) {});
    }

    std::shared_ptr<TarvelCppNetworkClientManager> manager = TarvelCppNetworkClientManager::getComponent();
    std::shared_ptr<TarvelCppNetworkService> service = TarvelCppNetworkService::getService();
    LoopbackServer server;
};

TEST_F(PortableHttpTest, MethodsSendTheirBodiesAndHeaders) {
    // The GET and HEAD routes are told the same answer, so a difference in what arrives comes from
    // the method.
    for (const char* m : {"GET", "HEAD"})
        server.Route(m, "/m", [](const LoggedRequest&) { return R(200, "got", {{"X-Answer", "yes"}}); });
    // Echoes method and body, which lets the response show what the server really received.
    for (const char* m : {"POST", "PUT", "DELETE", "PATCH"})
        server.Route(m, "/m", [](const LoggedRequest& r) { return R(200, r.method + ":" + r.body); });
    struct Case {
        TarvelCppHttpRequest::Method method;
        const char* word;
        std::string body;
        std::string answer;
    };
    const std::string large(200000, 'u'); // PUT streams it through the upload callback
    // HEAD expects an empty body although its route answers "got", since a reply to HEAD carries
    // none. The empty POST checks that a request without data is still sent as a POST.
    for (const Case& c : {Case{TarvelCppHttpRequest::GET, "GET", "", "got"}, Case{TarvelCppHttpRequest::HEAD, "HEAD", "", ""},
                          Case{TarvelCppHttpRequest::POST, "POST", "{\"a\":1}", "POST:{\"a\":1}"},
                          Case{TarvelCppHttpRequest::POST, "POST", "", "POST:"},
                          Case{TarvelCppHttpRequest::PUT, "PUT", large, "PUT:" + large},
                          Case{TarvelCppHttpRequest::DELETE, "DELETE", "", "DELETE:"},
                          Case{TarvelCppHttpRequest::PATCH, "PATCH", "p=1", "PATCH:p=1"}}) {
        SCOPED_TRACE(c.word);
        TarvelCppHttpRequest request(c.method, server.Url("/m"), [](TarvelCppHttpClient&) {});
        request.data = c.body;
        request.headers = {{"X-One", "1"}, {"Content-Type", "text/plain"}};
        auto client = Run(request);
        const TarvelCppHttpResponse& response = client->getResponse();
        EXPECT_TRUE(response.error.isNull()) << response.error.getReason();
        EXPECT_EQ(response.statusCode, 200);
        EXPECT_EQ(Body(response), c.answer);
        // Without a redirect this is the URL that was asked for.
        EXPECT_EQ(response.url, server.Url("/m"));
        const LoggedRequest sent = server.Requests().back();
        EXPECT_EQ(sent.method, c.word);
        EXPECT_EQ(sent.Header("X-One"), "1");
        if (c.method == TarvelCppHttpRequest::GET) {
            EXPECT_EQ(response.headers.at("X-Answer"), "yes");
            // The announced length of "got".
            EXPECT_EQ(response.expectedSize, 3u);
        }
    }
}

// Checks the request target as the server logged it, so the escaping is included.
TEST_F(PortableHttpTest, QueryIsAppendedToEveryUrlWithoutOneTrailingSlash) {
    server.Route("GET", "/x", Reply{});
    server.Route("GET", "/geo", Reply{});
    struct Case {
        std::string path;
        std::vector<std::pair<std::string, std::string>> parameters;
        std::string target;
    };
    // One trailing slash goes when a query follows, and "/x/" without parameters stays as it is.
    // Parameters are sorted by name, and equal names keep the order in which they were added: k=2,
    // a=1, k=1 becomes a=1&k=2&k=1.
    for (const Case& c : {Case{"/x/", {{"client_id", "a b"}}, "/x?client_id=a%20b"},
                          Case{"/geo", {{"client_id", "c&d=e"}}, "/geo?client_id=c%26d%3De"},
                          Case{"/geo", {{"k", "2"}, {"a", "1"}, {"k", "1"}}, "/geo?a=1&k=2&k=1"},
                          Case{"/x/", {}, "/x/"}}) {
        TarvelCppHttpRequest request = Get(server.Url(c.path));
        for (const auto& [k, v] : c.parameters)
            request.parameters.insert(k, v);
        Run(request);
        EXPECT_EQ(server.Requests().back().target, c.target);
    }
    // Asked directly, without a transfer: no parameters, so both slashes stay.
    EXPECT_EQ(TarvelCppHttpClientImpl::buildUrl("http://h/a//", {}), "http://h/a//");
}

TEST_F(PortableHttpTest, StatusCodesAreNotErrorsAndCallbacksRunInOrderOnTheWorkThread) {
    server.Route("GET", "/missing", R(404, "no such page"));
    Trace trace;
    TarvelCppHttpRequest request = Get(server.Url("/missing"));
    trace.Attach(request);
    request.dataCallback = [&](TarvelCppHttpClient&, const TarvelCppData& data) {
        trace.Add("data " + std::to_string(data.length));
        // Reports that nothing was consumed, so the 12 bytes must still be in the response
        // afterwards.
        return size_t{0};
    };
    auto client = Run(request);
    EXPECT_EQ(client->getResponse().statusCode, 404);
    // A 404 is a complete answer. The error is kept for transfers that fail.
    EXPECT_TRUE(client->getResponse().error.isNull());
    EXPECT_EQ(Body(client->getResponse()), "no such page");
    EXPECT_EQ(trace.Events(), (std::vector<std::string>{"header", "data 12", "complete"}));
    ASSERT_EQ(trace.threads.size(), 1u);
    // The callbacks must not run on the thread that sent the request.
    EXPECT_NE(*trace.threads.begin(), std::this_thread::get_id());
    client->wait(); // complete: returns at once
}

TEST_F(PortableHttpTest, ADataCallbackThatConsumesEverythingLeavesTheViewEmpty) {
    server.Route("GET", "/chunks", R(200, std::string(50000, 'c'), {}, 1000));
    size_t seen = 0;
    TarvelCppHttpRequest request = Get(server.Url("/chunks"));
    request.dataCallback = [&](TarvelCppHttpClient&, const TarvelCppData& data) {
        seen += data.length;
        // Reports all bytes as consumed. The response then keeps none of them but still counts
        // them in downloadedSize.
        return data.length;
    };
    auto client = Run(request);
    EXPECT_EQ(seen, 50000u);
    EXPECT_EQ(client->getResponse().data.length, 0u);
    EXPECT_EQ(client->getResponse().downloadedSize, 50000u);
    EXPECT_EQ(client->getResponse().expectedSize, 0u); // chunked: no length announced
}

// Covers a timeout, a refused connection and an unsupported scheme, each with its own code.
TEST_F(PortableHttpTest, TransferFailuresMapToTheirCodes) {
    Reply held;
    held.hold = true;
    server.Route("GET", "/held", held);
    TarvelCppHttpRequest slow = Get(server.Url("/held"));
    // Ends the transfer well within the ten seconds that Run() waits.
    slow.timeout = 1;
    Trace trace;
    trace.Attach(slow);
    auto timedOut = Run(slow);
    // Only after the client has given up, since an earlier release would let the request succeed.
    server.Release();
    EXPECT_EQ(timedOut->getResponse().error.getCode(), 1007);
    EXPECT_NE(timedOut->getResponse().error.getReason().find("timed out"), std::string::npos)
        << timedOut->getResponse().error.getReason();
    // An error and then the completion. There is no header event, because no reply arrived.
    ASSERT_EQ(trace.Events().size(), 2u);
    EXPECT_EQ(trace.Events().back(), "complete");

    auto refused = Run(Get("http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/"));
    EXPECT_EQ(refused->getResponse().error.getCode(), 1003);
    auto unsupported = Run(Get("ftp://127.0.0.1/file"));
    EXPECT_EQ(unsupported->getResponse().error.getCode(), 1001);
}

TEST_F(PortableHttpTest, RedirectsAreFollowedUpToMaxRedirects) {
    Reply first, second;
    first.redirectTo = "/r2";
    second.redirectTo = "/end";
    server.Route("GET", "/r1", first);
    server.Route("GET", "/r2", second);
    server.Route("GET", "/end", R(200, "end"));
    struct Case {
        long maxRedirects;
        long status;
        TarvelCppError::Code code;
    };
    // The chain has two hops, /r1 to /r2 to /end. With 0 redirects are not followed and the first
    // 302 is the answer, without an error. With 1 the second hop is one too many and gives code
    // 1010. With 2 the end is reached.
    for (const Case& c : {Case{0, 302, 0}, Case{1, 302, 1010}, Case{2, 200, 0}}) {
        SCOPED_TRACE(c.maxRedirects);
        TarvelCppHttpRequest request = Get(server.Url("/r1"));
        request.maxRedirects = c.maxRedirects;
        auto client = Run(request);
        EXPECT_EQ(client->getResponse().statusCode, c.status);
        EXPECT_EQ(client->getResponse().error.getCode(), c.code);
        if (c.status == 200) {
            // The response names the last URL of the chain, not the one requested.
            EXPECT_EQ(client->getResponse().url, server.Url("/end"));
            EXPECT_EQ(Body(client->getResponse()), "end");
        }
    }
}

TEST_F(PortableHttpTest, SuspendCancelsForegroundTransfersOnly) {
    Reply held = R(200, "late");
    held.hold = true;
    server.Route("GET", "/held", held);
    Trace foreground, background;
    TarvelCppHttpRequest plain = Get(server.Url("/held"));
    foreground.Attach(plain);
    TarvelCppHttpRequest kept = Get(server.Url("/held"));
    kept.runInBackground = true;
    background.Attach(kept);
    auto a = service->send(plain);
    auto b = service->send(kept);
    // Both requests must have reached the server, otherwise suspend() might meet one that is still
    // queued.
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 2; }));
    manager->suspend();
    // No wait here: suspend() may return only when the foreground transfers have ended and their
    // callbacks have run.
    EXPECT_TRUE(a->isComplete());
    EXPECT_EQ(foreground.Events(),
              (std::vector<std::string>{"error 1005 Operation canceled due to app suspend.", "complete"}));
    EXPECT_FALSE(b->isComplete());
    server.Release();
    ASSERT_TRUE(WaitFor([&] { return b->isComplete(); }));
    EXPECT_EQ(Body(b->getResponse()), "late");
    // The background transfer comes through the suspend without an error event.
    EXPECT_EQ(background.Events(), (std::vector<std::string>{"header", "complete"}));
    a->cancel(); // complete already: nothing more runs
    EXPECT_EQ(foreground.Events().size(), 2u);
}

TEST_F(PortableHttpTest, ShutdownFailsTransfersInFlightAndRestoreStartsAfresh) {
    Reply held;
    held.hold = true;
    server.Route("GET", "/held", held);
    server.Route("GET", "/ok", R(200, "ok"));
    Trace trace;
    TarvelCppHttpRequest request = Get(server.Url("/held"));
    trace.Attach(request);
    auto client = service->send(request);
    // Makes sure the transfer is in flight, so that cleanup() has something to fail.
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 1; }));
    manager->cleanup();
    // Checked at once: cleanup() leaves no request open, and the completion callback runs after a
    // failure too.
    EXPECT_TRUE(client->isComplete());
    EXPECT_EQ(client->getResponse().error.getCode(), 1005);
    EXPECT_EQ(trace.Events().back(), "complete");
    EXPECT_EQ(manager->runState(), TarvelCppNetworkClientManager::RUN_STATE_IDLE);
    server.Release();
    manager->restore();
    // A transfer after the restart shows that the same manager and service can be used again.
    EXPECT_EQ(Body(Run(Get(server.Url("/ok")))->getResponse()), "ok");
}

// Does not start the manager, so a request sent by a test stays queued until the test calls
// restore() itself.
class QueuedHttpTest : public SdkTest {};

TEST_F(QueuedHttpTest, CancelBeforePickUpCompletesOnceAndSendsNothing) {
    LoopbackServer server;
    server.Route("GET", "/never", Reply{});
    auto manager = TarvelCppNetworkClientManager::getComponent();
    Trace trace;
    TarvelCppHttpRequest request(TarvelCppHttpRequest::GET, server.Url("/never"), {});
    trace.Attach(request);
    auto client = TarvelCppNetworkService::getService()->send(request); // no work thread yet
    client->cancel();
    // The second call must add no events.
    client->cancel();
    // Read right after cancel(), so the callbacks have to run before it returns. There is no work
    // thread that could run them later.
    EXPECT_EQ(trace.Events(), (std::vector<std::string>{"error 1005 Operation cancelled by caller.", "complete"}));
    manager->restore();
    // Gives the work thread something to do. Without it, an empty server log might just mean that
    // the thread had not got that far.
    TarvelCppHttpRequest probe(TarvelCppHttpRequest::GET, server.Url("/probe"), {});
    auto after = TarvelCppNetworkService::getService()->send(probe);
    EXPECT_TRUE(WaitFor([&] { return after->isComplete(); }));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/probe");
    manager->cleanup();
    manager->teardown();
}

// Downloads go to a target file, whose old content has to survive a transfer that fails or answers
// with an error status.
TEST_F(PortableHttpTest, TargetFileIsReplacedOnlyBySuccessfulTransfers) {
    const std::string folder = roots.Data() + "/dl";
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/file.bin";
    const std::string fresh(100000, 'n');
    server.Route("GET", "/fresh", R(200, fresh));
    server.Route("GET", "/chunked", R(200, "abc", {}, 1));
    server.Route("GET", "/gone", R(404, "missing"));
    Reply cut = R(200, std::string(1000, 'c'));
    // The server ends the connection before the whole body is sent.
    cut.cutOff = true;
    server.Route("GET", "/cut", cut);
    struct Case {
        std::string path;
        std::string before;
        std::string after;
    };
    // A file with the announced size counts as up to date: 100,000 bytes of 'o' are kept although
    // the server has 100,000 of 'n'. The chunked case has 3 bytes on both sides and is still
    // replaced, because no size was announced to compare with.
    for (const Case& c : {Case{"/fresh", "old", fresh},
                          Case{"/fresh", std::string(100000, 'o'), std::string(100000, 'o')}, // same size: up to date
                          Case{"/chunked", "xyz", "abc"}, // no length: never taken for up to date
                          Case{"/gone", "kept", "kept"}, Case{"/cut", "kept", "kept"}}) {
        SCOPED_TRACE(c.path);
        WriteFile(target, c.before);
        TarvelCppHttpRequest request = Get(server.Url(c.path));
        request.targetFile = target;
        Run(request);
        EXPECT_EQ(ReadFile(target), c.after);
    }
    std::vector<std::string> left;
    // Lists the folder after successes and failures alike, so a leftover of either kind would be
    // found.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"file.bin"}); // no temporary file left

    TarvelCppHttpRequest missing = Get(server.Url("/fresh"));
    missing.targetFile = roots.Data() + "/no/such/folder/file";
    auto client = Run(missing);
    // A target that cannot be created fails the request with its own code and the path in the
    // reason.
    EXPECT_EQ(client->getResponse().error.getCode(), 100);
    EXPECT_EQ(client->getResponse().error.getReason(), "Cannot create file handle for file " + missing.targetFile);
}

// Sends raw bytes from a bare TCP peer, since these replies are malformed in ways that need
// control over each byte.
TEST_F(PortableHttpTest, HostileRepliesEndWithoutCrashOrHang) {
    struct Case {
        const char* name;
        std::string reply;
        bool failed;
    };
    // Most cases must end with an error: "huge length" announces 1,000,000,000,000 bytes, sends 3
    // and closes. A header with no space after its colon is tolerated, while a line with no colon
    // at all fails the transfer.
    for (const Case& c : {Case{"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\nabc", true},
                          Case{"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc", true},
                          Case{"broken status line", "HTPT/1.1 2x0 OK\r\n\r\nabc", true},
                          Case{"colon without space", "HTTP/1.1 200 OK\r\nX-A:b\r\nContent-Length: 2\r\n\r\nok", false},
                          Case{"line without colon", "HTTP/1.1 200 OK\r\nNoColon\r\nContent-Length: 2\r\n\r\nok", true},
                          Case{"cut body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab", true},
                          Case{"nothing", "", true}}) {
        SCOPED_TRACE(c.name);
        TcpPeer peer(TcpPeer::Mode::ReplyThenClose, c.reply);
        // Run() also bounds the time, so a reply that makes the client hang fails here.
        auto client = Run(Get("http://" + peer.Address() + "/"));
        const TarvelCppHttpResponse& response = client->getResponse();
        EXPECT_EQ(!response.error.isNull(), c.failed) << response.error.getReason();
        if (!c.failed) {
            EXPECT_EQ(Body(response), "ok");
            // The header "X-A:b" is left out of the map, while the ones written with a space are
            // kept.
            EXPECT_EQ(response.headers.count("X-A"), 0u);
            EXPECT_EQ(response.headers.at("Content-Length"), "2");
        }
    }
}

TEST_F(PortableHttpTest, LogBlocksAtDebugThresholdRedactSecrets) {
    TarvelLog::getComponent().setThresholdLevel(TARVEL_LOG_DEBUG);
    server.Route("POST", "/login", R(200, "{\"clientSecret\":\"s4\",\"ok\":true}", {{"Set-Cookie", "session=s3"}}));
    TarvelCppHttpRequest request(TarvelCppHttpRequest::POST, server.Url("/login"), [](TarvelCppHttpClient&) {});
    // Each secret has a value of its own, s1 to s5, spread over request headers, response header
    // and both bodies, so a failed check tells where it came from.
    request.headers = {{"Authorization", "Bearer s1"}, {"Cookie", "c=s2"}, {"X-Plain", "visible"}};
    request.data = "{\"clientSecret\":\"s5\",\"user\":\"u\"}";
    // Empties the log, so that the lines read below belong to this request.
    Lines();
    Run(request);
    const std::vector<std::string> lines = Lines();
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    EXPECT_NE(all.find(" BEGIN\n> POST " + server.Url("/login")), std::string::npos);
    EXPECT_NE(all.find(" COMPLETE\n"), std::string::npos);
    EXPECT_NE(all.find(">     X-Plain: visible"), std::string::npos);
    EXPECT_NE(all.find("> STATUS: 200"), std::string::npos);
    // The spaces around the colon differ from the body that was sent: the log shows JSON bodies
    // reformatted, with harmless members readable.
    EXPECT_NE(all.find("\"user\" : \"u\""), std::string::npos);
    for (const char* secret : {"s1", "s2", "s3", "s4", "s5"})
        EXPECT_EQ(all.find(std::string(secret) + "\""), std::string::npos) << secret;
    EXPECT_EQ(all.find("Bearer"), std::string::npos);
    // The header's name stays in the log and just its value is replaced.
    EXPECT_NE(all.find(">     Authorization: <redacted>"), std::string::npos);

    TarvelLog::getComponent().setThresholdLevel(TARVEL_LOG_INFO);
    Run(request);
    // The earlier lines were taken out above, so this sees the second run alone, which must log no
    // block at the info threshold.
    EXPECT_FALSE(Contains(Lines(), "REQUEST ID"));
}

} // namespace
} // namespace Qo::Tarvel::Base
