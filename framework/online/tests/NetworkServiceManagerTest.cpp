/*
 * Runs NetworkServiceManager against a loopback HTTP server and compares what the server received
 * and what the listener heard with exact expectations. A test routes replies, makes requests from
 * JSON descriptions and lets the run loop deliver the results to a RecordingListener, which keeps
 * them in the order heard. Two kinds of time are in play: arrival at the server is awaited in real
 * time, while inactivity timeouts run on a virtual clock that the tests advance by hand. A test
 * must therefore see a held request arrive before it moves the clock or cancels, or the outcome
 * depends on thread timing.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "framework/online/tests/ServiceTestSupport.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"
#include "hostkit/net/Net.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

using hostkit::testing::LoggedRequest;
using hostkit::testing::LoopbackServer;
using hostkit::testing::RawCapture;
using hostkit::testing::Reply;
using servicetest::Heard;
using servicetest::Json;
using servicetest::PngBytes;
using servicetest::RecordingListener;
using servicetest::Text;

// With hold set the server keeps the reply back until Release is called, which leaves the request
// running so that a test can time it out, cancel it or fill a slot with it.
Reply Answer(int status, const std::string& contentType, const std::string& body, bool hold = false) {
    Reply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = body;
    reply.hold = hold;
    return reply;
}

// Waits in real time until the server has seen count requests.
bool Arrived(const LoopbackServer& server, size_t count) {
    // Up to 10000 sleeps of one millisecond, so it gives up after ten seconds or a little more.
    // The loop leaves the virtual clock alone, so waiting here brings no timeout nearer.
    for (int i = 0; i < 10000 && server.Requests().size() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // More requests than count also pass, so a test that must rule out extra ones compares the
    // size of the log itself.
    return server.Requests().size() >= count;
}

// Whether the document is the failure of a refused connection: its one
// member "error", the client's could-not-connect message. What follows that
// message is curl's own account, with the port and the milliseconds the
// attempt took, so it is not compared.
::testing::AssertionResult RefusedConnection(const std::string& text) {
    const StructuredData document = Json(text);
    // A missing "error" gives the empty string, which fails the prefix test below. Searching
    // backwards from position 0 can match only at the very start, so the message may go on but
    // must not be preceded by anything.
    const std::string message = document.StringForPath("$.error", "");
    if (document.Root() == nullptr || document.Root()->ChildCount() != 1 ||
        message.rfind(hostkit::net::MakeError(hostkit::net::kCannotConnect).description, 0) != 0)
        return ::testing::AssertionFailure() << "not a refused connection's failure: " << text;
    return ::testing::AssertionSuccess();
}

class NetworkServiceManagerTest : public hostkit::testing::HostTest {
protected:
    // Makes a request from JSON text with "$URL" standing for the server's
    // address; the number is the user data.
    void Send(std::string description, intptr_t userData = 0) {
        // Just the first "$URL" is replaced, and a description without one goes out as it stands,
        // as the refused connection's does with its own address.
        const size_t at = description.find("$URL");
        if (at != std::string::npos)
            description.replace(at, 4, server.Url(""));
        const StructuredData document = Json(description);
        // A fatal assertion leaves only this helper: the test goes on without the request and then
        // fails in its wait or its counts.
        ASSERT_FALSE(document.Empty()) << description;
        // The document dies when Send returns, while a queued request starts later, so the tests
        // rely on MakeRequest having taken what it needs by the time it returns.
        manager.MakeRequest(&document, &listener, reinterpret_cast<const void*>(userData));
    }

    // Members are destroyed in reverse order: the listener first, then the manager it was built
    // from, then the server. The listener's initializer uses the manager, so it has to stay
    // declared after it.
    ViloAppBase app;
    LoopbackServer server;
    NetworkServiceManager manager;
    RecordingListener listener{manager};
};

TEST_F(NetworkServiceManagerTest, PathComponentsJoinWithExactlyOneSlash) {
    struct Case {
        const char* base;
        const char* component;
        const char* joined;
    };
    for (const Case& c : {Case{"http://h/", "/x", "http://h/x"}, Case{"http://h", "x", "http://h/x"},
                          Case{"http://h/", "x", "http://h/x"}, Case{"http://h", "/x", "http://h/x"},
                          Case{"http://h/", "//x", "http://h//x"}, Case{"", "x", "/x"}}) {
        std::string text = c.base;
        AppendPathComponent(text, c.component);
        EXPECT_EQ(text, c.joined) << c.base << " + " << c.component;
    }
}

TEST_F(NetworkServiceManagerTest, DescriptionsBecomeTheRequestsTheServerSees) {
    server.Route("GET", "/svc/list", Answer(200, "application/json", "{}"));
    server.Route("POST", "/svc/list", Answer(200, "application/json", "{}"));
    server.Route("PUT", "/svc/list", Answer(200, "application/json", "{}"));
    struct Case {
        const char* description;
        const char* method;
        const char* target;
        const char* contentType;
        const char* body;
    };
    // The first case shows the query rules: array elements are joined by plain commas while a
    // comma inside an element becomes %2C, an object is left out, and null is written as the word.
    // The others show the choice of method and body: "postData" turns the request into a POST and
    // wins over "formData", and an explicit "method" wins over both defaults. A bare string is
    // sent as JSON, quotes included.
    const Case cases[] = {
        {R"({"url": "$URL/svc", "path": "list",
             "params": {"q": "a b&c", "ids": [1, "x,y", 2.5], "on": true, "nested": {"k": 1}, "none": null}})",
         "GET", "/svc/list?q=a%20b%26c&ids=1,x%2Cy,2.5&on=true&none=null", "", ""},
        {R"({"url": "$URL/svc/", "path": "/list", "postData": {"b": [1, "two"], "c": {"d": null}}})", "POST",
         "/svc/list", "application/json", R"({"b":[1,"two"],"c":{"d":null}})"},
        {R"({"url": "$URL/svc/list", "postData": [3], "formData": {"data": "A"}})", "POST", "/svc/list",
         "application/json", "[3]"},
        {R"({"url": "$URL/svc/list", "method": "PUT", "postData": "text"})", "PUT", "/svc/list", "application/json",
         R"("text")"},
    };
    for (const Case& c : cases)
        Send(c.description);
    // Without "url" nothing is sent and nobody is called.
    Send(R"({"path": "/svc/list", "postData": {}})");
    // The description without "url" was made last, so the counts that follow must come out at
    // four, not five, both in the server's log and at the listener.
    ASSERT_TRUE(listener.WaitFor(std::size(cases)));

    const std::vector<LoggedRequest> log = server.Requests();
    ASSERT_EQ(log.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // One channel slot: the requests reach the server in the order made.
        EXPECT_EQ(log[i].method, c.method) << c.description;
        EXPECT_EQ(log[i].target, c.target) << c.description;
        EXPECT_EQ(log[i].Header("Content-Type"), c.contentType) << c.description;
        EXPECT_EQ(log[i].body, c.body) << c.description;
    }
    EXPECT_EQ(listener.heard.size(), std::size(cases));
}

TEST_F(NetworkServiceManagerTest, ProfileParametersComeBeforeTheRequestsOwn) {
    server.Route("GET", "/api/v2/items", Answer(200, "application/json", "{}"));
    NetworkServiceProfile profile;
    // One base ends in a slash and the other does not, while the path begins with one: both must
    // give /api/v2/items. The description's own "url" has to lose against the profile's base, or
    // the request would go to another host.
    profile.mBaseURL = server.Url("/api/");
    profile.mParams = Json(R"({"app": "quorvin 3", "v": 2})");
    NetworkServiceProfile unparsed; // parameters never completed: left out
    unparsed.mBaseURL = server.Url("/api");
    unparsed.mParams.BeginObject();
    unparsed.mParams.AddString("left", "out");
    const StructuredData description = Json(R"({"path": "/v2/items", "params": {"page": 4},
                                                "url": "http://ignored.invalid/"})");
    manager.MakeRequest(&description, &profile, &listener, nullptr);
    manager.MakeRequest(&description, &unparsed, &listener, nullptr);
    ASSERT_TRUE(listener.WaitFor(2));
    const std::vector<LoggedRequest> log = server.Requests();
    ASSERT_EQ(log.size(), 2u);
    // Parameters keep the order in which they were written, the profile's first, and the space in
    // the value is escaped as %20.
    EXPECT_EQ(log[0].target, "/api/v2/items?app=quorvin%203&v=2&page=4");
    EXPECT_EQ(log[1].target, "/api/v2/items?page=4");
}

TEST_F(NetworkServiceManagerTest, FormBodiesKeepTheirWireFormByteForByte) {
    struct Case {
        const char* form;
        std::string body;
    };
    // The body opens with this delimiter and repeats it after each part, so a form that yields no
    // part is the delimiter alone.
    const std::string delimiter = "--_{{}}_\r\n";
    const auto part = [](const std::string& name, const std::string& value) {
        return "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    // Empty strings, objects and arrays yield no part, while numbers and booleans are written as
    // their JSON text. The line break inside "x\r\ny" goes through unchanged, because a value is
    // copied between the delimiters as it is.
    const Case cases[] = {
        {R"({"data": "A"})", delimiter + part("data", "A") + delimiter},
        {R"({"data": ""})", delimiter},
        {R"({})", delimiter},
        {R"({"a": "x\r\ny", "empty": "", "n": 12, "f": 0.5, "b": false, "obj": {"k": 1}, "list": []})",
         delimiter + part("a", "x\r\ny") + delimiter + part("n", "12") + delimiter + part("f", "0.5") + delimiter +
             part("b", "false") + delimiter},
    };
    // Checks the expectations themselves: the delimiter has 10 bytes and the part for "data" has
    // 50, so one part between two delimiters makes 70.
    ASSERT_EQ(cases[0].body.size(), 70u);
    ASSERT_EQ(cases[1].body.size(), 10u);
    for (const Case& c : cases) {
        // A new capture for each form, so that the text examined below holds one request. How the
        // exchange ends for the listener does not matter here; the call is awaited and then
        // cleared, because WaitFor(1) would otherwise be met by the previous form's call.
        RawCapture capture;
        const StructuredData description = Json(std::string(R"({"formData": )") + c.form + "}");
        manager.MakeRequest(&description, capture.Url("/upload"), &listener, nullptr);
        ASSERT_TRUE(listener.WaitFor(1));
        listener.heard.clear();
        const std::string request = capture.Request();
        const size_t split = request.find("\r\n\r\n");
        ASSERT_NE(split, std::string::npos) << request;
        // The head keeps the line break that ends its last header, so the searches below can
        // demand a break on both sides and match whole header lines wherever they stand. The body
        // starts after all four bytes of the separator.
        const std::string head = request.substr(0, split + 2);
        EXPECT_EQ(request.substr(split + 4), c.body) << c.form;
        EXPECT_THAT(head, ::testing::StartsWith("POST /upload HTTP/1.1\r\n"));
        EXPECT_THAT(head, ::testing::HasSubstr("\r\nContent-Type: multipart/form-data; boundary=_{{}}_\r\n"));
        EXPECT_THAT(head, ::testing::HasSubstr("\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n"));
    }
}

// Occupies every slot of a channel with held requests, queues more, then
// lets the clock end one held request a second (inactivity timeouts of 1, 2
// ... s, and of the slot count for the queued ones; at most 7 held, which the
// server's thread pool serves at once): each freed slot starts
// the waiting request with the lowest priority number.
TEST_F(NetworkServiceManagerTest, ChannelsRunAtMostTheirSlotsAndStartTheLowestPriorityNumberFirst) {
    struct Case {
        int slots;
        std::vector<long long> waitingPriorities; // beyond 32 bits: held at the largest int
        std::vector<int> startOrder;              // indexes into waitingPriorities
    };
    // Traced: priorities 7, -2, 3, 0 start as -2, 0, 3, 7, which are the indexes 1, 3, 2, 0. In
    // the first case the value beyond 32 bits must come last; cut down to its low 32 bits it would
    // be 0 and overtake the 5.
    for (const Case& c : {Case{1, {5, -1, 1LL << 32}, {1, 0, 2}}, Case{3, {7, -2, 3, 0}, {1, 3, 2, 0}}}) {
        LoopbackServer held;
        held.Route("GET", "/busy", Answer(200, "text/plain", "late", true));
        held.Route("GET", "/next", Answer(200, "text/plain", "late", true));
        NetworkServiceManager channels;
        RecordingListener heard(channels);
        // The single-slot case leaves the channel unconfigured on purpose, which also checks that
        // a channel has one slot by default.
        if (c.slots > 1)
            channels.ConfigureChannel("ch", c.slots);
        // With three slots the busy requests end at seconds 1, 2 and 3. The queued ones that
        // replace them have a timeout of 3 seconds and so end from second 4 on, which means that
        // one slot is freed per second throughout.
        for (int i = 0; i < c.slots; ++i) {
            const StructuredData busy = Json(R"({"channel": "ch", "timeout": )" + std::to_string(i + 1) + "}");
            channels.MakeRequest(&busy, held.Url("/busy"), &heard, nullptr);
        }
        for (size_t i = 0; i < c.waitingPriorities.size(); ++i) {
            const StructuredData next = Json(R"({"channel": "ch", "timeout": )" + std::to_string(c.slots) +
                                             R"(, "priority": )" + std::to_string(c.waitingPriorities[i]) + "}");
            channels.MakeRequest(&next, held.Url("/next?i=" + std::to_string(i)), &heard, nullptr);
        }
        // The busy requests must be at the server before the queue is inspected and the clock
        // moves. The queued ones have not been sent yet, so the log holds as many entries as there
        // are slots.
        ASSERT_TRUE(Arrived(held, c.slots));
        const NetworkServiceManager::Channel* channel = channels.GetChannel("ch");
        EXPECT_EQ(channel->mSlots.size(), static_cast<size_t>(c.slots));
        EXPECT_EQ(channel->mQueue.size(), c.waitingPriorities.size());

        for (size_t n = 0; n < c.startOrder.size(); ++n) {
            // One second ends one held request, and the start that follows is awaited in real time
            // before the next step. Without that wait two starts could fall together and their
            // order in the log would prove nothing.
            hostkit::clock::testing::Advance(1000);
            ASSERT_TRUE(Arrived(held, c.slots + n + 1));
            EXPECT_EQ(held.Requests()[c.slots + n].target, "/next?i=" + std::to_string(c.startOrder[n]))
                << c.slots << " slots, start " << n;
            ASSERT_EQ(heard.heard.size(), n + 1);
            EXPECT_EQ(heard.heard[n].kind, "failed");
            EXPECT_EQ(heard.heard[n].text, R"({"error":"HTTP transaction timed out."})");
        }
        EXPECT_EQ(held.Requests().size(), c.slots + c.startOrder.size());
        // As many requests as there are slots are still running here. They are cancelled before
        // the release, so the late replies cannot reach the listener.
        channels.CancelAllRequests();
        held.Release();
    }
}

const char kIdSchema[] = R"({"type": "object", "properties": {"id": {"type": "integer", "required": true}}})";

TEST_F(NetworkServiceManagerTest, SchemasRegisterOnlyWhenTheyParseAndPassTheMetaSchema) {
    struct Case {
        const char* name;
        const char* text;
        bool stored;
        const char* errorList; // the array the error document holds, "" for none
    };
    // The four cases stop at different stages: an empty name is refused without an error list,
    // unparsable text is reported as parse errors, text that parses but has a number for
    // "properties" fails the meta schema, and the last one is stored.
    for (const Case& c : {Case{"", kIdSchema, false, ""}, Case{"broken", R"({"type": )", false, "jsonParseErrors"},
                          Case{"wrong", R"({"type": "object", "properties": 3})", false, "validationErrors"},
                          Case{"ids", kIdSchema, true, ""}}) {
        StructuredData errors;
        EXPECT_EQ(manager.RegisterSchemaJSON(c.name, c.text, &errors), c.stored) << c.name;
        EXPECT_EQ(manager.GetSchema(c.name) != nullptr, c.stored) << c.name;
        // The list is the first member of the error document and is null when there is none. It is
        // used below only after the child count has been asserted.
        const StructuredData::Value* list = errors.Root() != nullptr ? errors.Root()->FirstChild() : nullptr;
        if (c.errorList[0] == 0) {
            EXPECT_TRUE(errors.Root() == nullptr || errors.Root()->ChildCount() == 0) << Text(&errors);
        } else {
            ASSERT_TRUE(errors.Root() != nullptr && errors.Root()->ChildCount() == 1) << c.name;
            EXPECT_STREQ(list->Name(), c.errorList) << Text(&errors);
            EXPECT_GT(list->ChildCount(), 0u) << Text(&errors);
        }
    }
    // A failed registration under a used name keeps the schema stored before.
    const StructuredData* stored = manager.GetSchema("ids");
    // The error document is optional. Comparing the pointer, not just the text, shows that the
    // stored schema was not even replaced by an equal one.
    EXPECT_FALSE(manager.RegisterSchemaJSON("ids", "[", nullptr));
    EXPECT_EQ(manager.GetSchema("ids"), stored);
    // A registration that succeeds does replace the schema, so the text is read through a new
    // GetSchema and not through the pointer taken above.
    EXPECT_TRUE(manager.RegisterSchemaJSON("ids", R"({"type": "array"})", nullptr));
    EXPECT_EQ(Text(manager.GetSchema("ids")), R"({"type":"array"})");
}

TEST_F(NetworkServiceManagerTest, RepliesAreDecodedByTypeAndValidatedOnlyAtStatus200) {
    ASSERT_TRUE(manager.RegisterSchemaJSON("ids", kIdSchema, nullptr));
    const std::string missingId =
        R"({"validationErrors":[{"property":"$","schema":"$.properties.id","message":"required property \"id\" is missing."}]})";
    // Escapes make the reader rewrite the text in place; a reply that then
    // fails to parse still goes out as the bytes that came.
    const std::string brokenJson = R"({"a\n\u00e9": "x\ty", )";
    // The length is given because the bytes begin with a zero, at which a plain C string would
    // end.
    const std::string binary("\x00\x01\xff{\x02", 5);
    struct Case {
        Reply reply;
        const char* schema;
        Heard expected; // kind, text, user data (the case's number), status
    };
    // Except for images, a body that parses as JSON becomes a document whatever its type, and the
    // type decides only what happens otherwise: text is wrapped with its status, other types go
    // out raw. The schema counts at status 200 if its name is registered. So {"name": "x"} under
    // "ids" gives the missing-id errors at 200, but comes through unchanged at 404. An image type
    // with undecodable bytes gives an error document.
    const std::vector<Case> cases = {
        {Answer(200, "application/json", R"({"id": 7, "name": "x"})"), "ids", {"validated", R"({"id":7,"name":"x"})"}},
        {Answer(200, "application/json; charset=utf-8", R"({"name": "x"})"), "ids", {"document", missingId}},
        {Answer(404, "application/json", R"({"name": "x"})"), "ids", {"document", R"({"name":"x"})"}},
        {Answer(200, "application/json", R"({"name": "x"})"), "unregistered", {"document", R"({"name":"x"})"}},
        {Answer(200, "application/json", R"({"name": "x"})"), nullptr, {"document", R"({"name":"x"})"}},
        {Answer(200, "text/html", "/* lead */ [1, {\"b\": null}]"), nullptr, {"document", R"([1,{"b":null}])"}},
        {Answer(500, "application/octet-stream", "{\"error\": \"busy\"}"), "ids", {"document", R"({"error":"busy"})"}},
        {Answer(200, "text/plain", "hi there"), nullptr,
         {"document", R"({"statusCode":200,"statusLine":"HTTP/1.1 200 OK","response":"hi there"})"}},
        {Answer(503, "text/plain", ""), nullptr,
         {"document", R"({"statusCode":503,"statusLine":"HTTP/1.1 503 Service Unavailable","response":""})"}},
        {Answer(200, "application/json", brokenJson), "ids", {"raw", brokenJson}},
        {Answer(201, "application/octet-stream", binary), nullptr, {"raw", binary}},
        {Answer(204, "", ""), nullptr, {"raw", ""}},
        {Answer(200, "image/png", PngBytes(roots.Data(), 2, 3)), nullptr, {"image", "2x3"}},
        {Answer(404, "image/png", "not found"), nullptr,
         {"document", R"({"error":"Could not decode image.","contentType":"image/png"})"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string path = "/case" + std::to_string(i);
        server.Route("GET", path, cases[i].reply);
        std::string description = R"({"url": "$URL)" + path + "\"";
        if (cases[i].schema != nullptr)
            description += std::string(R"(, "schema": ")") + cases[i].schema + "\"";
        // Numbers start at 1 and are turned back into an index when the calls are matched. The
        // refused request runs in a channel of its own, so the order in which calls are heard is
        // not fixed.
        Send(description + "}", static_cast<intptr_t>(i + 1));
    }
    // A refused connection, then a held reply that outlasts its inactivity
    // timeout on the virtual clock.
    Send(R"({"url": "http://127.0.0.1:)" + std::to_string(hostkit::testing::RefusedPort()) + R"(/x", "channel": "r"})",
         100);
    ASSERT_TRUE(listener.WaitFor(cases.size() + 1));
    server.Route("GET", "/held", Answer(200, "application/json", "{}", true));
    Send(R"({"url": "$URL/held", "timeout": 5})", 101);
    // The refused connection never reached the server, so the log holds the table's requests plus
    // the held one.
    ASSERT_TRUE(Arrived(server, cases.size() + 1));
    // One millisecond short of the 5 second timeout nothing may be heard. The next millisecond
    // must deliver the failure within Advance itself, since no wait follows it.
    hostkit::clock::testing::Advance(4999);
    EXPECT_EQ(listener.heard.size(), cases.size() + 1);
    hostkit::clock::testing::Advance(1);
    ASSERT_EQ(listener.heard.size(), cases.size() + 2);
    server.Release();

    for (const Heard& heard : listener.heard) {
        const intptr_t number = reinterpret_cast<intptr_t>(heard.userData);
        // Numbers from 100 on lie outside the table: 100 is the refused connection and 101 the
        // timeout. Neither received a reply, so their status is 0.
        if (number >= 100) {
            EXPECT_EQ(heard.kind, "failed");
            EXPECT_EQ(heard.status, 0);
            if (number == 101)
                EXPECT_EQ(heard.text, R"({"error":"HTTP transaction timed out."})");
            else
                EXPECT_TRUE(RefusedConnection(heard.text));
            continue;
        }
        ASSERT_GE(number, 1);
        ASSERT_LE(number, static_cast<intptr_t>(cases.size()));
        const Case& c = cases[static_cast<size_t>(number - 1)];
        EXPECT_EQ(heard.kind, c.expected.kind) << "case " << number;
        EXPECT_EQ(heard.text, c.expected.text) << "case " << number;
        EXPECT_EQ(heard.status, c.reply.status) << "case " << number;
    }
    // The status is there for the length of a delivery; outside one it reads 0.
    EXPECT_EQ(manager.DeliveringStatus(), 0);
}

TEST_F(NetworkServiceManagerTest, AnImageTheListenerKeepsIsItsOwn) {
    server.Route("GET", "/tile", Answer(200, "image/png", PngBytes(roots.Data(), 2, 3)));
    // Has to be set before the image is delivered. The size is read after the call has ended, so
    // the kept image must outlive the delivery.
    listener.keepImages = true;
    Send(R"({"url": "$URL/tile"})");
    ASSERT_TRUE(listener.WaitFor(1));
    ASSERT_EQ(listener.kept.size(), 1u);
    EXPECT_EQ(listener.kept[0]->GetWidth(), 2);
    EXPECT_EQ(listener.kept[0]->GetHeight(), 3);
}

TEST_F(NetworkServiceManagerTest, TracedRepliesArePrintedReadablyBeforeTheListenerHearsThem) {
    server.Route("GET", "/doc", Answer(200, "application/json", R"({"a": [1]})"));
    server.Route("GET", "/bytes", Answer(200, "application/octet-stream", "xyz"));
    hostkit::log::Capture(true);
    std::vector<size_t> printedBefore;
    // Take also empties the log, so each number is the count of lines printed since the previous
    // call. A reply printed after its listener call would be counted one place too late.
    listener.onCall = [&](const Heard&) { printedBefore.push_back(hostkit::log::Take().size()); };
    Send(R"({"url": "$URL/doc", "trace": "T"})");
    Send(R"({"url": "$URL/doc"})");
    Send(R"({"url": "$URL/bytes", "trace": "T"})"); // raw bytes are never printed
    // The three requests above are made but not yet delivered, since the run loop has not turned.
    // The second must still print nothing, so the level has to be read when a request is made and
    // not when its reply arrives.
    manager.mTraceLevel = 1; // every request is traced under its channel and user data
    Send(R"({"url": "$URL/doc"})");
    ASSERT_TRUE(listener.WaitFor(4));
    EXPECT_EQ(printedBefore, (std::vector<size_t>{1, 0, 0, 1}));
    manager.mTraceLevel = 0;
    Send(R"({"url": "$URL/doc", "trace": "T"})");
    // The callback would take the line out of the log during the delivery, so it is removed before
    // the wait.
    listener.onCall = nullptr;
    ASSERT_TRUE(listener.WaitFor(5));
    const std::vector<hostkit::log::Line> lines = hostkit::log::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].stream, hostkit::log::Stream::Err);
    EXPECT_EQ(lines[0].text, "{\n   \"a\" : [\n      1\n   ]\n}\n");
}

TEST_F(NetworkServiceManagerTest, CancelledRequestsEndWithoutACallAndCancelAllLeavesTheDefaultChannel) {
    server.Route("GET", "/held", Answer(200, "application/json", "{}", true));
    server.Route("GET", "/now", Answer(200, "application/json", R"({"now": 1})"));
    manager.ConfigureChannel("two", 2);
    Send(R"({"url": "$URL/held", "timeout": 0})", 1);             // default channel, running
    Send(R"({"url": "$URL/now"})", 2);                            // default channel, waiting
    Send(R"({"url": "$URL/held", "timeout": 0, "channel": "two"})", 3); // running
    Send(R"({"url": "$URL/held", "timeout": 0, "channel": "two"})", 4); // running
    Send(R"({"url": "$URL/held", "timeout": 0, "channel": "two"})", 5); // waiting
    Send(R"({"url": "$URL/held", "timeout": 0, "channel": "one"})", 6); // running
    // The running requests 1, 3, 4 and 6 have arrived, while 2 and 5 wait for a slot. Cancelling
    // now must end 3 to 6 and spare the default channel, where the release lets 1 finish and 2
    // follow it.
    ASSERT_TRUE(Arrived(server, 4));
    manager.CancelAllRequests();
    server.Release();
    ASSERT_TRUE(listener.WaitFor(2));
    // Turns the run loop for two more seconds so that a call from a cancelled request would show
    // up in the count.
    hostkit::runloop::testing::RunFor(2000);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0].userData, reinterpret_cast<const void*>(1));
    EXPECT_EQ(listener.heard[1].userData, reinterpret_cast<const void*>(2));
    EXPECT_EQ(server.Requests().size(), 5u); // the waiting request of "two" was never sent

    // Cancelling the default channel, whose slot frees for the next request.
    Send(R"({"url": "$URL/held", "timeout": 0})", 7);
    Send(R"({"url": "$URL/held", "timeout": 0})", 8);
    ASSERT_TRUE(Arrived(server, 6));
    // A null name and the empty one both mean the default channel. Cancelling it must end the
    // running request 7 and the waiting 8; it comes before the release, or 7 could still be
    // answered. Request 9 then needs the freed slot.
    manager.CancelRequests(manager.GetChannel(nullptr));
    server.Release();
    Send(R"({"url": "$URL/now", "channel": ""})", 9);
    ASSERT_TRUE(listener.WaitFor(3));
    hostkit::runloop::testing::RunFor(2000);
    ASSERT_EQ(listener.heard.size(), 3u);
    EXPECT_EQ(listener.heard[2].userData, reinterpret_cast<const void*>(9));
    EXPECT_EQ(listener.heard[2].text, R"({"now":1})");
}

// Transactions call back into the manager and their slot: a slot taken away
// ends what runs there without a call, and so does destroying the manager
// (under the sanitizers a late call would be a use after free).
TEST_F(NetworkServiceManagerTest, ShrunkChannelsAndDestroyedManagersEndTheirTransactions) {
    // Replies to /held are given in turn, two held and then one at once. The first two are alike,
    // so it does not matter which of the two running requests reaches the server first.
    server.Route("GET", "/held", std::vector<Reply>{Answer(200, "application/json", "{}", true),
                                                    Answer(200, "application/json", "{}", true),
                                                    Answer(200, "application/json", "{}")});
    server.Route("GET", "/late", Answer(200, "application/json", "{}", true));
    {
        NetworkServiceManager shortLived;
        RecordingListener heard(shortLived);
        shortLived.ConfigureChannel("two", 2);
        for (intptr_t i = 1; i <= 3; ++i) {
            const StructuredData description = Json(R"({"channel": "two", "timeout": 0})");
            shortLived.MakeRequest(&description, server.Url("/held"), &heard, reinterpret_cast<const void*>(i));
        }
        ASSERT_TRUE(Arrived(server, 2));
        // The second slot goes, and request 2 with it. After the release request 1 completes and 3
        // takes the remaining slot, so 1 and 3 are heard.
        shortLived.ConfigureChannel("two", 1);
        server.Release();
        ASSERT_TRUE(heard.WaitFor(2));
        hostkit::runloop::testing::RunFor(2000);
        ASSERT_EQ(heard.heard.size(), 2u);
        EXPECT_EQ(heard.heard[0].userData, reinterpret_cast<const void*>(1));
        EXPECT_EQ(heard.heard[1].userData, reinterpret_cast<const void*>(3));

        const StructuredData late = Json(R"({"timeout": 0})");
        shortLived.MakeRequest(&late, server.Url("/late"), &heard, nullptr);
        // Three requests for /held and this one make four. It must be running when the scope
        // closes, because the point is to destroy a manager in the middle of a transaction.
        ASSERT_TRUE(Arrived(server, 4));
    }
    // The reply is let go after the manager and its listener are gone, and the run loop then turns
    // long enough for a leftover callback to run.
    server.Release();
    hostkit::runloop::testing::RunFor(2000);
}

// A listener that asks again from inside its call, for a reply after
// cancelling its channel first: the document it holds stays whole while the
// new request is made, and the new request runs once the slot is free.
TEST_F(NetworkServiceManagerTest, AListenerCanMakeTheNextRequestFromInsideItsCall) {
    server.Route("GET", "/first", Answer(200, "application/json", R"({"next": "/second"})"));
    server.Route("GET", "/second", Answer(404, "text/plain", "gone"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/x";
    struct Chain : NetworkServiceListener {
        NetworkServiceManager* manager = nullptr;
        std::string base, refused;
        std::vector<std::string> seen;
        std::vector<int> statuses;
        void Ask(const std::string& url) {
            StructuredData description;
            description.BeginObject();
            description.AddString("url", url);
            description.EndObject();
            manager->MakeRequest(&description, this, nullptr);
        }
        void ServiceRequestCompleted(const StructuredData* document, const void*) override {
            // The status is read first, while the delivery is under way. The channel cancelled
            // next is the one this very call comes from, so its slot must cope with being cleared
            // during its own callback.
            statuses.push_back(manager->DeliveringStatus());
            manager->CancelRequests(manager->GetChannel(nullptr));
            const char* next = document->StringForPath("$.next", nullptr);
            if (next != nullptr)
                Ask(base + next);
            else
                Ask(refused);
            // The text is taken last on purpose: a document harmed by the cancelling or by the new
            // request would show here. The string for "next" points into the same document and
            // depends on it too.
            seen.push_back(Text(document));
        }
        void ServiceRequestFailed(const StructuredData* document, const void*) override {
            statuses.push_back(manager->DeliveringStatus());
            // The size is tested before this call is added. At the first failure it is 2, so one
            // more request follows; at the second it is 3 and the chain ends with four entries.
            if (seen.size() < 3)
                Ask(refused);
            seen.push_back(Text(document));
        }
        // These two ask for nothing more, so a reply of the wrong kind breaks the chain and the
        // wait for four entries fails.
        void ServiceRequestCompleted(ImageLib::Image*&, const void*) override { seen.push_back("image"); }
        void ServiceRequestCompleted(const Buffer*, const void*) override { seen.push_back("raw"); }
    } chain;
    chain.manager = &manager;
    chain.base = server.Url("");
    chain.refused = refused;
    chain.Ask(server.Url("/first"));
    ASSERT_TRUE(hostkit::runloop::testing::RunUntil([&] { return chain.seen.size() == 4; }, 600000));
    // A fifth call would arrive in this second and break the exact count below.
    hostkit::runloop::testing::RunFor(1000);
    ASSERT_EQ(chain.seen.size(), 4u);
    EXPECT_EQ(chain.seen[0], R"({"next":"/second"})");
    EXPECT_EQ(chain.seen[1], R"({"statusCode":404,"statusLine":"HTTP/1.1 404 Not Found","response":"gone"})");
    EXPECT_TRUE(RefusedConnection(chain.seen[2]));
    EXPECT_TRUE(RefusedConnection(chain.seen[3]));
    EXPECT_EQ(chain.statuses, (std::vector<int>{200, 404, 0, 0}));
}

} // namespace
} // namespace Vilo
