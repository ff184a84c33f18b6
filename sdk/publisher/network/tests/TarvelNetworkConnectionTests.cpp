/*
 * Connections are run against loopback servers and scripted TCP peers, and the tests check
 * downloaded files, size limits, error codes, cancellation, telemetry and log redaction. The main
 * fixture starts a real network service whose callbacks arrive on another thread, so tests count
 * completions under a lock and poll for them with a bounded wait. Time-outs and timestamps come
 * from a virtual clock that the tests set themselves. Two further tests need no service and work
 * on connection objects or a minimal component directly.
 */
#include "sdk/publisher/network/TarvelNetworkConnection.h"
#include "sdk/publisher/network/TarvelNetworkImpl.h"
#include "sdk/publisher/network/TarvelOperationalTelemetryDispatchImpl.h"

#include "sdk/publisher/Cpp/TarvelBase2/tests/TarvelCppTestSupport.h"
#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/TcpPeer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>

namespace {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;
using hostkit::testing::TcpPeer;

Reply R(int status, std::string body = "", hostkit::testing::HeaderList headers = {}, bool chunked = false) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    reply.chunked = chunked;
    reply.chunkBytes = 65536;
    return reply;
}

// Opened as binary so that the bytes compare exactly; a file that can't be opened reads as an
// empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Counts callbacks that arrive on the network thread while the test thread polls, hence the mutex.
// The callbacks capture this object by pointer, so it must outlive the connection's use of them.
struct Done {
    std::mutex mutex;
    int completions = 0;
    int headers = 0;
    int progress = 0;
    std::thread::id thread;
    void Attach(TarvelNetworkConnectionHandle& c) {
        c.setHeaderCallback([this](TarvelNetworkConnectionHandle&) {
            std::lock_guard lock(mutex);
            ++headers;
        });
        c.setProgressCallback([this](TarvelNetworkConnectionHandle&) {
            std::lock_guard lock(mutex);
            ++progress;
        });
    }
    TarvelNetworkConnectionHandle::Callback Completion() {
        return [this](TarvelNetworkConnectionHandle&) {
            std::lock_guard lock(mutex);
            ++completions;
            // Written under the same lock as the count, so a test that has seen the completion
            // through Completions() can read it without locking.
            thread = std::this_thread::get_id();
        };
    }
    int Completions() {
        std::lock_guard lock(mutex);
        return completions;
    }
};

// A running network service (checks answered 200) and a server.
class ConnectionTest : public SdkTest {
protected:
    // The route and the setting must be in place before startWork(), so that the service's own
    // check finds an answer. Waiting for the queue to empty keeps that check from mixing with the
    // requests of the test.
    ConnectionTest() {
        server.Route("HEAD", "/check", R(200));
        hostkit::settings::Override("tarvel.network.primaryCheckUrl", server.Url("/check"));
        network->startWork();
        EXPECT_TRUE(WaitFor([&] { return network->queuedConnections() == 0; }));
    }
    ~ConnectionTest() override {
        // Held replies are let go before the service stops, so that no request is still waiting
        // for one during stopWork().
        server.Release();
        network->stopWork();
    }

    // Sends and waits (bounded) for the completion.
    TarvelNetworkConnectionHandleRef Run(TarvelHttpRequestRef request, Done& done,
                                         std::shared_ptr<TarvelOperationalTelemetryDispatch> dispatch = nullptr) {
        // Each call needs a fresh Done: the wait is for a count of exactly 1, which a reused one
        // would pass. A failed wait is recorded but doesn't end the test, and the connection is
        // returned all the same.
        auto connection = network->sendRequest(request, done.Completion(), dispatch);
        EXPECT_TRUE(WaitFor([&] { return done.Completions() == 1; })) << request->url();
        return connection;
    }
    TarvelHttpRequestRef Get(const std::string& path, int method = TARVEL_HTTP_GET) {
        TarvelHttpRequestRef request = TarvelHttpRequest::requestWithURL(server.Url(path));
        request->setMethod(method);
        return request;
    }

    LoopbackServer server;
    std::shared_ptr<TarvelNetworkImpl> network = std::make_shared<TarvelNetworkImpl>();
};

TEST_F(ConnectionTest, DownloadsReplaceTheTargetThroughATemporaryFile) {
    const std::string body(200000, 'b');
    server.Route("GET", "/file", R(200, body, {{"Last-Modified", "Tue, 15 Nov 1994 08:12:31 GMT"}}));
    server.Route("GET", "/plain", R(200, body));
    // The test makes none of the folders a/b/c itself, so the download has to.
    const std::string target = roots.Data() + "/a/b/c/file.bin";
    // Both passes write to one target, so the second also covers replacing a file that already
    // exists.
    for (const char* path : {"/file", "/plain"}) {
        SCOPED_TRACE(path);
        Done done;
        TarvelHttpRequestRef request = Get(path);
        request->setTargetFilePath(target);
        // Pins the wall clock, because a reply without Last-Modified is expected to report the
        // current time instead.
        hostkit::clock::testing::SetWall(1.7e9);
        auto connection = network->sendRequest(request, done.Completion());
        done.Attach(*connection);
        ASSERT_TRUE(WaitFor([&] { return done.Completions() == 1; }));
        EXPECT_FALSE(connection->response()->error()) << connection->response()->error()->description();
        EXPECT_EQ(ReadFile(target), body);
        EXPECT_EQ(connection->response()->downloadedContentLength(), 200000);
        EXPECT_TRUE(connection->response()->data()->empty()); // flushed to the file
        // 784887151 is 15 November 1994, 08:12:31 GMT in Unix seconds, the date sent with "/file".
        // "/plain" sends none and gets the pinned 1.7e9.
        EXPECT_EQ(connection->response()->lastModified(), std::string(path) == "/file" ? 784887151.0 : 1.7e9);
    }
    // No temporary file is left behind.
    const std::string temp = TarvelApplicationEnvironment::getComponent()->getTempPath();
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << temp;
}

TEST_F(ConnectionTest, BodiesInMemoryStopAtOneMebibyte) {
    // One byte over the limit of 1048576, while "/limit" below has exactly that many and must
    // still succeed. Together they fix the boundary.
    const std::string big(1048577, 'x');
    server.Route("GET", "/announced", R(200, big));
    server.Route("HEAD", "/announced", R(200, big));
    server.Route("GET", "/chunked", R(200, big, {}, true));
    server.Route("GET", "/limit", R(200, std::string(1048576, 'x'), {}, true));
    struct Case {
        const char* path;
        int method;
        bool toFile;
        int64_t code;
    };
    // The announced body can be refused from its length header, but the chunked one has to be
    // counted as it arrives, so the two reach the limit by different routes. A HEAD reply
    // announces the same length without sending a body, and a download to a file is not held in
    // memory; neither may fail.
    for (const Case& c : {Case{"/announced", TARVEL_HTTP_GET, false, TarvelError::REQUEST_TOO_LARGE},
                          Case{"/chunked", TARVEL_HTTP_GET, false, TarvelError::REQUEST_TOO_LARGE},
                          Case{"/limit", TARVEL_HTTP_GET, false, 0},
                          Case{"/announced", TARVEL_HTTP_HEAD, false, 0},
                          Case{"/chunked", TARVEL_HTTP_GET, true, 0}}) {
        SCOPED_TRACE(std::string(c.path) + (c.toFile ? " to file" : ""));
        Done done;
        TarvelHttpRequestRef request = Get(c.path, c.method);
        if (c.toFile)
            request->setTargetFilePath(roots.Data() + "/big.bin");
        auto connection = Run(request, done);
        const TarvelErrorRef error = connection->response()->error();
        // A missing error is compared as code 0, which lets one table hold both successes and
        // failures.
        EXPECT_EQ(error ? error->code() : 0, c.code) << (error ? error->description() : "");
        EXPECT_EQ(done.Completions(), 1);
    }
}

TEST_F(ConnectionTest, FailuresMapOntoTheSdksCodes) {
    // A held reply keeps its request open until the server releases it, which the time-out part at
    // the end relies on.
    Reply held = R(200, "late");
    held.hold = true;
    server.Route("GET", "/held", held);
    server.Route("GET", "/created", R(201, "made"));
    server.Route("GET", "/empty", R(204));
    // The three peers break the exchange at different stages: an unreadable status line, a
    // readable header with a negative length, and a body that ends after 2 of its 10 announced
    // bytes. Each has its own expected code or reason below.
    TcpPeer broken(TcpPeer::Mode::ReplyThenClose, "HTPT/1.1 2x0 OK\r\n\r\n");
    TcpPeer negative(TcpPeer::Mode::ReplyThenClose, "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc");
    TcpPeer cut(TcpPeer::Mode::ReplyThenClose, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab");
    // A Last-Modified value with no date in it must not turn a good reply into a failure.
    TcpPeer garbageDate(TcpPeer::Mode::ReplyThenClose,
                        "HTTP/1.1 200 OK\r\nLast-Modified: GMT\r\nContent-Length: 2\r\n\r\nok");
    struct Case {
        std::string url;
        std::string domain;
        int64_t code;
        std::string reason;
    };
    // Even 201 and 204 count as errors here, with the status itself as the code in the domain
    // "HttpError". Failures below HTTP use the domain "TarvelError". The row for example.com
    // expects the status TARVEL_NETWORK_OK in its reason, since the fixture's own check succeeded
    // although this host can't be reached.
    for (const Case& c : {Case{server.Url("/created"), "HttpError", 201, "is responded with http status 201"},
                          Case{server.Url("/empty"), "HttpError", 204, "is responded with http status 204"},
                          Case{"http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/", "TarvelError",
                               1010, "Unexpected connection error"},
                          Case{"http://example.com/", "TarvelError", 1002, "No network connection, network status TARVEL_NETWORK_OK"},
                          Case{"http://" + broken.Address() + "/", "TarvelError", 1010, "Unexpected connection error"},
                          Case{"http://" + negative.Address() + "/", "TarvelError", 1006,
                               "Network request failed with bad server response"},
                          Case{"http://" + cut.Address() + "/", "TarvelError", 1002, "No network connection"},
                          Case{"http://" + garbageDate.Address() + "/", "", 0, ""}}) {
        SCOPED_TRACE(c.url);
        Done done;
        TarvelHttpRequestRef request = TarvelHttpRequest::requestWithURL(c.url);
        // Only the reply with the unreadable date is saved to a file, the kind of request for
        // which the download test reads lastModified().
        if (c.url.find(garbageDate.Address()) != std::string::npos)
            request->setTargetFilePath(roots.Data() + "/dated");
        auto connection = Run(request, done);
        const TarvelErrorRef error = connection->response()->error();
        // A row with code 0 expects success, so there is no error object to look into.
        if (c.code == 0) {
            EXPECT_FALSE(error);
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), c.domain);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_NE(error->reason().value_or("").find(c.reason), std::string::npos) << error->description();
    }
    // The platform's idle time-out on the virtual clock.
    Done slow;
    TarvelHttpRequestRef request = Get("/held");
    request->setTimeout(2);
    auto connection = network->sendRequest(request, slow.Completion());
    // The request must have reached the server before the clock moves; otherwise the advance could
    // come before its time-out has started to count.
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 1; }));
    // The time-out was set as 2 seconds and the clock advances in milliseconds, so 2000 reaches it
    // exactly without any real waiting.
    hostkit::clock::testing::Advance(2000);
    ASSERT_TRUE(WaitFor([&] { return slow.Completions() == 1; }));
    EXPECT_EQ(connection->response()->error()->code(), TarvelError::TIMED_OUT);
    EXPECT_EQ(connection->response()->error()->reason(), "Network request timeout");
}

TEST_F(ConnectionTest, CancelFromAnotherThreadFinishesOnTheNetworkThreadOnce) {
    Reply held = R(200, "late");
    held.hold = true;
    server.Route("GET", "/held", held);
    Done done;
    auto connection = network->sendRequest(Get("/held"), done.Completion());
    // Makes sure the cancel hits a request in flight and not one that is still queued.
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 1; }));
    connection->cancel(); // returns at once
    ASSERT_TRUE(WaitFor([&] { return done.Completions() == 1; }));
    connection->wait();
    // The completion must run on a thread other than the one that called cancel().
    EXPECT_NE(done.thread, std::this_thread::get_id());
    EXPECT_EQ(connection->response()->error()->code(), TarvelError::CANCELLED);
    EXPECT_TRUE(connection->response()->isCompleted());
    // Reads off the lines logged so far, so that the match below can only come from the second
    // cancel.
    Lines();
    connection->cancel();
    EXPECT_TRUE(WaitFor([&] { return Contains(Lines(), "skipped an error"); }));
    // Cancelling a finished connection is logged and skipped, so the completion doesn't run a
    // second time.
    EXPECT_EQ(done.Completions(), 1);
}

TEST_F(ConnectionTest, TelemetryEventPerConnection) {
    server.Route("GET", "/data", R(200, "ok"));
    // A dispatch of the test's own is handed to each request, so its queue holds only the events
    // of these two connections.
    auto dispatch = std::make_shared<TarvelOperationalTelemetryDispatchImpl>();
    Done ok, failed;
    // Run() waits for the first request to finish before the second is sent, which fixes the order
    // of the events. No route exists for "/missing", so that request ends in 404.
    Run(TarvelHttpRequest::requestWithURL(server.Url("/data?a=1")), ok, dispatch);
    Run(Get("/missing"), failed, dispatch);
    const auto events = dispatch->getEvents(EVENTTYPE_NETWORK_METRICS);
    // Run() returns once the completion is counted, so this also requires that the event is logged
    // before the completion is called.
    ASSERT_EQ(events->size(), 2u);
    const TarvelEventDictionary& first = (*events)[0]->eventDictionary;
    EXPECT_EQ(first.at("URL_ABSOLUTE"), server.Url("/data?a=1"));
    EXPECT_EQ(first.at("URL_PROTOCOL"), "http");
    EXPECT_EQ(first.at("URL_HOST"), "127.0.0.1");
    EXPECT_EQ(first.at("URL_PATH"), "/data");
    EXPECT_EQ(first.at("URL_QUERY"), "a=1");
    EXPECT_EQ(first.at("HTTP_STATUS_CODE"), "200");
    EXPECT_EQ(first.at("REQUEST_TIMED_OUT"), "false");
    EXPECT_EQ(first.at("RESPONSE_TIME_MS"), "0"); // the virtual clock stood still
    // The error keys are left out on success, not set to an empty text, so readers must test for
    // them.
    EXPECT_FALSE(first.count("TARVEL_ERROR_CODE"));
    const TarvelEventDictionary& second = (*events)[1]->eventDictionary;
    EXPECT_EQ(second.at("HTTP_STATUS_CODE"), "404");
    EXPECT_EQ(second.at("TARVEL_ERROR_CODE"), "404");
    EXPECT_EQ(second.at("TARVEL_ERROR_DOMAIN"), "HttpError");
    EXPECT_NE(first.at("CONNECTIONID"), second.at("CONNECTIONID"));
}

TEST_F(ConnectionTest, VerboseLogsRedactSecrets) {
    // Four marked values cover the places a log could show them: s1 in a request header, s2 in the
    // response body, s3 in a response header and s4 in the request body.
    server.Route("POST", "/login", R(200, "{\"clientSecret\":\"s2\",\"token\":\"t\"}", {{"Set-Cookie", "id=s3"}}));
    // The header and body lines are looked for at verbose level, so the threshold has to be
    // lowered before the request runs.
    TarvelLog::getComponent().setThresholdLevel(TARVEL_LOG_VERBOSE);
    TarvelHttpRequestRef request = Get("/login", TARVEL_HTTP_POST);
    request->setHeaders({{"Authorization", "Basic s1"}, {"Content-Type", "application/json"}});
    request->setData("{\"clientSecret\":\"s4\",\"user\":\"u\"}");
    // Drops the lines logged during set-up, so that the search covers this request alone.
    Lines();
    Done done;
    Run(request, done);
    std::string all;
    for (const std::string& line : Lines())
        all += line + "\n";
    EXPECT_NE(all.find("BEGIN >>>"), std::string::npos);
    EXPECT_NE(all.find("FINISH >>>> REQUEST >>>>"), std::string::npos);
    EXPECT_NE(all.find("REQ HEADER: Authorization VALUE: <redacted>"), std::string::npos);
    EXPECT_NE(all.find("RESP HEADER: Set-Cookie VALUE: <redacted>"), std::string::npos);
    // The harmless field must survive, which shows that single values are redacted and not the
    // whole body. The spaces around the colon, absent from the data sent, show that the body is
    // logged in a reformatted form.
    EXPECT_NE(all.find("\"user\" : \"u\""), std::string::npos);
    // s2 is looked for with its closing quote, so that other text containing those two characters
    // doesn't count as a leak.
    for (const char* secret : {"s1", "s2\"", "s3", "s4"})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

class StandaloneConnectionTest : public SdkTest {};

// The counter is the process's: connections made before this test moved it
// on, so the test follows one whole round of 901 ids from wherever it is.
TEST_F(StandaloneConnectionTest, LoggingIdsWrapAfterOneThousand) {
    // Building a connection is enough to draw an id; the temporary is never sent and needs no
    // network component.
    const auto next = [] {
        return std::stoi(TarvelNetworkConnection(nullptr, TarvelHttpRequest::requestWithURL("http://127.0.0.1/")).loggingId());
    };
    const int first = next();
    EXPECT_GE(first, 100);
    EXPECT_LE(first, 1000);
    int id = first, wraps = 0;
    // Ids run from 100 to 1000, which makes 901 of them, so 901 steps lead back to the start past
    // exactly one wrap. From 500, for instance, 500 steps reach 1000, one more gives 100 and
    // another 400 return to 500.
    for (int i = 0; i < 901; ++i) {
        const int following = next();
        wraps += following == 100;
        EXPECT_EQ(following, id == 1000 ? 100 : id + 1) << "after " << id;
        id = following;
    }
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(id, first) << "901 ids to a round";
}

TEST_F(StandaloneConnectionTest, AComponentWithoutTransfersFailsAtOnce) {
    // Overrides only the id and the status, so the request goes through what the base class does
    // when there is nothing to carry it.
    struct Offline : TarvelNetwork {
        std::string getComponentId() override { return "offline"; }
        TarvelNetworkStatus getNetworkStatus() override { return TARVEL_NETWORK_NONE; }
    } offline;
    // A plain counter is enough, because the completion is expected to run on this thread before
    // sendGetRequest() returns.
    int completions = 0;
    auto connection = offline.sendGetRequest("http://127.0.0.1/", [&](TarvelNetworkConnectionHandle&) { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(connection->response()->error()->reason(), "No network connection, network status TARVEL_NETWORK_NONE");
    // Waiting on a connection that has already failed must return; if it didn't, the test would
    // hang here.
    connection->wait();
}

} // namespace
