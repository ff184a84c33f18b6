/*
 * Requests are sent to a local server with scripted routes, and what the callback hands back is
 * checked: error code, message, headers and JSON data. The fixture turns the asynchronous calls
 * into blocking ones, so a test registers its routes, sends, and then reads an Outcome in order.
 * Envelope requests, simple requests and downloads report failures differently: a plain 404 is
 * 1001 for an envelope request or a download, while a simple request hands on the HTTP status
 * itself. A connection that fails gives 1000 in all three. Timeouts and download retries run on
 * the host's virtual clock, so those tests move time by hand instead of sleeping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "hostkit/clock/Clock.h"
#include "platforms/common/ulqcentralservices/tests/ServerKit.h"

namespace ulqcentralservices {
namespace {

using hostkit::testing::LoggedRequest;
using hostkit::testing::Reply;
using testing::Answer;
using testing::Envelope;

// Holds the callback's three arguments by value, because the callback gets them as references and
// the test reads them after it has returned.
struct Outcome {
    CommonResponse response;
    NetworkError error;
    Platform::Headers headers;
};

class NetworkServiceTest : public testing::ServerTest {
protected:
    // Sends an envelope request without options and blocks until its callback has run. An empty
    // key asks for no integrity check: the "success" row below is accepted without a signature,
    // while the same reply with a key gives 5000. The callback writes to a local through a
    // reference, so the wait has to come before the return.
    Outcome Request(const std::string& method, const std::string& url, const std::string& key = "",
                    const std::string& body = "", Platform::Headers headers = {}) {
        testing::Delivered<Outcome> done;
        network->makeRequestWithURL(method, url, headers, body, nullptr, key,
                                    [&](const CommonResponse& r, const NetworkError& e, const Platform::Headers& h) {
                                        done.Set(Outcome{r, e, h});
                                    });
        auto outcome = done.Wait();
        EXPECT_TRUE(outcome) << url;
        // If no callback came, the expectation above has already failed the test; the default
        // Outcome only lets the caller read on without a check of its own.
        return outcome.value_or(Outcome{});
    }
    // Same blocking shape for makeSimpleRequest, which takes no integrity key and expects no
    // envelope around the JSON.
    Outcome Simple(const std::string& url) {
        testing::Delivered<Outcome> done;
        network->makeSimpleRequest("GET", url, {}, "", nullptr,
                                   [&](const CommonResponse& r, const NetworkError& e, const Platform::Headers& h) {
                                       done.Set(Outcome{r, e, h});
                                   });
        auto outcome = done.Wait();
        EXPECT_TRUE(outcome) << url;
        return outcome.value_or(Outcome{});
    }
};

// Nested(2) gives "[[]]". The brackets are balanced, so the text is valid JSON and depth alone can
// be the reason for refusing it.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(NetworkServiceTest, EnvelopeRepliesGiveTheCodeTable) {
    const std::string okData = Envelope(Json{{"a", 1}});
    // The digest can only be made once the request has arrived, since its key is the
    // X-Integrity-Key the client sent followed by the salt. The inner lambda copies its captures
    // because the server calls it long after signedWith has returned.
    const auto signedWith = [](const std::string& headerName, bool upper, const std::string& salt) {
        return [=](const LoggedRequest& request) {
            const std::string body = Envelope(Json{{"a", 1}});
            std::string code = testing::HmacHex(request.Header("X-Integrity-Key") + salt, body);
            // Only the hex letters change here, not the digest's value. The row expects 5000, so
            // digests are compared by exact case, although the header's name is matched in any
            // case.
            if (upper) std::transform(code.begin(), code.end(), code.begin(), ::toupper);
            return Answer(200, body, {{headerName, code}});
        };
    };
    // One reply and what the caller must see for it. A non-empty key makes Request ask for a
    // signed reply.
    struct Row {
        std::string label;
        std::function<Reply(const LoggedRequest&)> reply;
        std::string key;
        int64_t code;
        std::string message; // "*" for any non-empty text
        std::string data;    // JSON text of the data
    };
    const std::string key = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    // Wraps a ready reply in a function, so that fixed and computed replies fit the same field of
    // Row.
    const auto fixed = [](Reply reply) { return [reply](const LoggedRequest&) { return reply; }; };
    // The rows pin down how a reply becomes a code. Envelope code 2000 becomes 0, and other
    // non-zero numbers pass through, even on a 404 or 500: 4040 stays 4040 and -5 stays -5.
    // Numbers too large for 32 bits end at 2147483647. A 404 whose envelope says 2000 is still a
    // failure, 1001, and 408 gives 4003 whatever the body says. A failed integrity check gives
    // 5000 and drops the data.
    const std::vector<Row> rows = {
        {"success", fixed(Answer(200, okData)), "", 0, "", R"({"a": 1})"},
        {"key without a header", fixed(Answer(200, okData)), key, 5000, "", "null"},
        {"signed", signedWith("X-Integrity-Code", false, testing::kTestSalt), key, 0, "", R"({"a": 1})"},
        {"signed, lower-case name", signedWith("x-integrity-code", false, testing::kTestSalt), key, 0, "",
         R"({"a": 1})"},
        {"signed, other case name", signedWith("X-INTEGRITY-code", false, testing::kTestSalt), key, 0, "",
         R"({"a": 1})"},
        {"upper-case digest", signedWith("X-Integrity-Code", true, testing::kTestSalt), key, 5000, "", "null"},
        {"wrong salt", signedWith("X-Integrity-Code", false, "another-salt-0123456789-abc"), key, 5000, "", "null"},
        {"server error in envelope", fixed(Answer(200, R"({"status":{"code":4001,"errorMessage":"bad"}})")), "",
         4001, "bad", "null"},
        {"array", fixed(Answer(200, "[1,2]")), "", 5000, "", "null"},
        {"not JSON", fixed(Answer(200, "<html>")), "", 5000, "*", "null"},
        {"empty body", fixed(Answer(200, "")), "", 5000, "*", "null"},
        {"truncated JSON", fixed(Answer(200, R"({"status":{"code":2000},"data":{"a")")), "", 5000, "*", "null"},
        {"not UTF-8", fixed(Answer(200, "{\"status\":{\"code\":2000},\"data\":\"\xff\xfe\"}")), "", 5000, "*",
         "null"},
        {"too deep", fixed(Answer(200, R"({"status":{"code":2000},"data":)" + Nested(400) + "}")), "", 5000, "*",
         "null"},
        {"404 envelope", fixed(Answer(404, R"({"status":{"code":4040,"errorMessage":"gone"}})")), "", 4040, "gone",
         "null"},
        {"404 saying 2000", fixed(Answer(404, okData)), "", 1001, "HTTP code = 404", "null"},
        {"404 without envelope", fixed(Answer(404, "nope")), "", 1001, "HTTP code = 404", "null"},
        {"408", fixed(Answer(408, okData)), "", 4003, "http request timeout", "null"},
        {"500 envelope", fixed(Answer(500, R"({"status":{"code":5003,"errorMessage":"down"}})")), "", 5003, "down",
         "null"},
        // Hostile envelopes: only a number other than 0 as "code" makes one.
        {"status a text", fixed(Answer(200, R"({"status":"ok","data":1})")), "", 5000, "", "null"},
        {"code a text", fixed(Answer(200, R"({"status":{"code":"2000"},"data":1})")), "", 5000, "", "null"},
        {"code 0", fixed(Answer(200, R"({"status":{"code":0,"errorMessage":"x"},"data":1})")), "", 5000, "", "null"},
        {"code 0 on 503", fixed(Answer(503, R"({"status":{"code":0},"data":1})")), "", 1001, "HTTP code = 503",
         "null"},
        {"code -5", fixed(Answer(200, R"({"status":{"code":-5,"errorMessage":"neg"}})")), "", -5, "neg", "null"},
        {"code 2000.0", fixed(Answer(200, R"({"status":{"code":2000.0},"data":[1]})")), "", 0, "", "[1]"},
        {"code 1e30", fixed(Answer(200, R"({"status":{"code":1e30}})")), "", 2147483647, "", "null"},
        {"code 2^63", fixed(Answer(200, R"({"status":{"code":9223372036854775808}})")), "", 2147483647, "", "null"},
        {"message not a text", fixed(Answer(200, R"({"status":{"code":4001,"errorMessage":[1]}})")), "", 4001, "",
         "null"},
        {"data missing", fixed(Answer(200, R"({"status":{"code":2000}})")), "", 0, "", "null"},
        {"data a text", fixed(Answer(200, R"({"status":{"code":2000},"data":"t"})")), "", 0, "", R"("t")"},
        {"data a number", fixed(Answer(200, R"({"status":{"code":2000},"data":7})")), "", 0, "", "7"},
        {"data false", fixed(Answer(200, R"({"status":{"code":2000},"data":false})")), "", 0, "", "false"},
        {"data null", fixed(Answer(200, R"({"status":{"code":2000},"data":null})")), "", 0, "", "null"},
    };
    // Routes are named by index, which ties "/r3" to rows[3]; the labels contain spaces and serve
    // only for messages.
    for (size_t i = 0; i < rows.size(); ++i) server.Route("GET", "/r" + std::to_string(i), rows[i].reply);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const Outcome outcome = Request("GET", server.Url("/r" + std::to_string(i)), row.key);
        EXPECT_EQ(outcome.error.code, row.code) << row.label;
        // Two kinds of 5000 differ here: a body that does not parse carries some text, which is
        // not pinned down, while JSON that parses but is no envelope has an empty message.
        if (row.message == "*")
            EXPECT_FALSE(outcome.error.message.empty()) << row.label;
        else
            EXPECT_EQ(outcome.error.message, row.message) << row.label;
        // Data is compared as dumped text, so expected values need the dump's spacing, {"a": 1}
        // and not {"a":1}. Rows with an error are checked too and must have null data.
        EXPECT_EQ(dumpJSON(outcome.response.data), row.data) << row.label;
    }
}

// The cut reply has status 200 and a valid envelope, so code 1000 shows that a partly received
// answer is not taken for a success.
TEST_F(NetworkServiceTest, TransportFailuresAreNotConnected) {
    Reply cut = Answer(200, Envelope(Json{{"a", std::string(4000, 'x')}}));
    cut.cutOff = true;
    server.Route("GET", "/cut", cut);
    const std::string refused = "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/";
    // Both URLs go through both request forms, since the two must agree on 1000 even though they
    // treat HTTP statuses differently.
    for (const std::string& url : {server.Url("/cut"), refused}) {
        const Outcome envelope = Request("GET", url);
        EXPECT_EQ(envelope.error.code, 1000) << url;
        EXPECT_EQ(envelope.error.message, "not connected");
        const Outcome simple = Simple(url);
        EXPECT_EQ(simple.error.code, 1000) << url;
    }
}

TEST_F(NetworkServiceTest, HeldReplyTimesOutOnTheVirtualClock) {
    Reply held = Answer(200, Envelope(1));
    held.hold = true;
    server.Route("GET", "/held", held);
    testing::Delivered<Outcome> done;
    // The limit is in milliseconds and matches the Advance(2000) below, so the request has to end
    // exactly when its limit is reached.
    HTTPOptions options{2000};
    network->makeRequestWithURL("GET", server.Url("/held"), {}, "", &options, "",
                                [&](const CommonResponse& r, const NetworkError& e, const Platform::Headers& h) {
                                    done.Set(Outcome{r, e, h});
                                });
    // The clock may move only once the server holds the request; moved earlier, it could pass
    // before the request had begun to count. This guard uses real time because the virtual clock
    // stands still during the loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Held() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    hostkit::clock::testing::Advance(2000);
    const auto outcome = done.Wait();
    // Has to be an ASSERT, since the next line reads through the optional.
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->error.code, 1000);
    // Lets the server finish the reply it still holds before the fixture is torn down.
    server.Release();
}

// Without an envelope the whole body is the data, so the array that gives 5000 in the envelope
// table is a success here. Any failing status becomes the code as it is: 408 stays 408 and does
// not turn into 4003.
TEST_F(NetworkServiceTest, SimpleRepliesKeepTheirJSON) {
    server.Route("GET", "/ok", Answer(200, R"([{"state":"VERIFIED"}])"));
    server.Route("GET", "/bad", Answer(200, "nope"));
    server.Route("GET", "/timeout", Answer(408, "{}"));
    server.Route("GET", "/error", Answer(500, R"({"e":1})"));
    Outcome ok = Simple(server.Url("/ok"));
    EXPECT_EQ(ok.error.code, 0);
    EXPECT_EQ(dumpJSON(ok.response.data), R"([{"state": "VERIFIED"}])");
    Outcome bad = Simple(server.Url("/bad"));
    EXPECT_EQ(bad.error.code, 5000);
    EXPECT_FALSE(bad.error.message.empty());
    Outcome timeout = Simple(server.Url("/timeout"));
    EXPECT_EQ(timeout.error.code, 408);
    EXPECT_EQ(timeout.error.message, "HTTP code = 408");
    Outcome error = Simple(server.Url("/error"));
    EXPECT_EQ(error.error.code, 500);
    EXPECT_EQ(error.error.message, "HTTP code = 500");
    // An error status does not discard the body; its JSON still reaches the caller beside the
    // error.
    EXPECT_EQ(dumpJSON(error.response.data), R"({"e": 1})");
}

TEST_F(NetworkServiceTest, RequestHeadersAndVerboseLines) {
    server.Route("POST", "/post", Answer(200, Envelope(1)));
    server.Route("GET", "/get", Answer(200, Envelope(std::string(300, 'z'))));
    // The caller's own content-length of 99, in lower case, must give way to the true length; the
    // server is expected to see "0" for this empty body.
    Request("POST", server.Url("/post"), "KEY-1", "", {{"content-length", "99"}});
    Request("GET", server.Url("/get"));
    // A GET that does have a body states its length, here 3 for "abc".
    Request("GET", server.Url("/get"), "", "abc");
    const auto requests = Requests();
    // Request blocks until each answer is in, so the server's log is in sending order and can be
    // read by index.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Header("Content-Length"), "0"); // an empty POST still states its length
    EXPECT_EQ(requests[0].Header("X-Integrity-Key"), "KEY-1");
    EXPECT_EQ(requests[1].Header("Content-Length"), "");
    EXPECT_EQ(requests[1].Header("X-Integrity-Key"), "");
    EXPECT_EQ(requests[2].Header("Content-Length"), "3");
    // The verbose reply line carries at most 100 bytes of the body.
    const std::string body = Envelope(std::string(300, 'z'));
    // The envelope is longer than its 300 z's, so the logged body is certain to be cut, which the
    // trailing dots show.
    EXPECT_TRUE(log.Has("makeRequestWithURL-cb: code=200, method=GET, url=" + server.Url("/get") +
                        ", body=" + body.substr(0, 100) + "..."));
    // The salt is part of the signing secret and must not reach the log. The first request carried
    // a key, so lines logged for such a request are searched as well.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(testing::kTestSalt), std::string::npos);
}

TEST_F(NetworkServiceTest, DownloadsReportTheirCodes) {
    server.Route("GET", "/file", Answer(200, "bytes"));
    server.Route("GET", "/missing", Answer(404, "no"));
    struct Download {
        std::string path;
        NetworkError error;
    };
    // Downloads to a name inside the private folder and blocks until the callback has run. Each
    // call uses a name of its own, so one result cannot be taken for another's.
    const auto fetch = [&](const std::string& url, const std::string& name) {
        testing::Delivered<Download> done;
        network->downloadFileWithURL(url, platform->privateFilePath(name), nullptr,
                                     [&](const std::string& path, const NetworkError& e) { done.Set({path, e}); },
                                     false);
        // Failed downloads retry on the host clock, which moves on in steps.
        auto result = testing::WaitAdvancing(done);
        EXPECT_TRUE(result) << url;
        return result.value_or(Download{});
    };
    const Download ok = fetch(server.Url("/file"), "payloads/a");
    EXPECT_EQ(ok.error.code, 0);
    // The callback reports the full path that was asked for, not the short name.
    EXPECT_EQ(ok.path, platform->privateFilePath("payloads/a"));
    const Download missing = fetch(server.Url("/missing"), "payloads/b");
    // The same code and text as an envelope request gets for a 404 without an envelope.
    EXPECT_EQ(missing.error.code, 1001);
    EXPECT_EQ(missing.error.message, "HTTP code = 404");
    const Download refused =
        fetch("http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/f", "payloads/c");
    EXPECT_EQ(refused.error.code, 1000);
    // With no connection there is no file, so the path comes back empty.
    EXPECT_EQ(refused.path, "");
}

} // namespace
} // namespace ulqcentralservices
