// The metrics manager on the network: the upload's exact form, reports kept
// until the server takes them, and the throttles fetched at activation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/online/MetricsAnalytics.h"
#include "framework/online/tests/MetricsTestKit.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/net/Net.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/Loopback.h"

namespace Vilo::metricstest {
namespace {

using hostkit::runloop::testing::RunUntil;
using hostkit::testing::LoopbackServer;
using hostkit::testing::RawCapture;
using hostkit::testing::Reply;

// Fixture that wires one manager to a channel of its own network manager and notes the name of
// each analytics event. The member order matters: metrics is declared after network, so it is
// destroyed first and can still reach the network while it goes.
class MetricsUploadTest : public MetricsTest {
protected:
    MetricsUploadTest() {
        // Pins the wall clock, which is why the expected upload below can name UnixTime 1766000123
        // exactly.
        hostkit::clock::testing::SetWall(1766000123);
        metrics.UseNetworkServiceManager(&network, "MTR");
        metrics.SetProductName("Quorvin");
        metrics.SetClientVersion("3.1");
        // With the throttle at 1 and the sampling number fixed at 0.5 instead of left to chance,
        // the tests' reports are all kept; the throttle shows up in the upload as
        // "SamplingProb":1.
        metrics.SetDefaultThrottle(1);
        metrics.mSamplingNumber = 0.5;
        SetMetricsEventHook([this](const std::string& name, const MetricsEventParameters&) { events.push_back(name); });
    }
    // The hook captures this and writes to events, so it has to be cleared before the members are
    // destroyed.
    ~MetricsUploadTest() override { SetMetricsEventHook(nullptr); }

    // With hold true the report only waits in the queue. With hold false, ending it also starts a
    // send that carries whatever was queued before it.
    void Queue(const std::string& type, bool hold) {
        metrics.BeginReport(type, "1", false);
        metrics.ReportString("Type", type);
        metrics.EndReport(hold);
    }
    // A fatal assertion leaves only this helper, so after a timeout the failure is recorded but
    // the calling test carries on with its own checks.
    void WaitForTheUpload() { ASSERT_TRUE(RunUntil([&] { return !metrics.mUploadRunning; }, 60000)); }
    std::vector<std::string> QueuedTypes() const {
        std::vector<std::string> types;
        for (const auto& report : metrics.mReports) types.push_back(Field(*report, "Type"));
        return types;
    }
    // The multipart body of one form field "data" as the service reads it.
    static std::string Form(const std::string& data) {
        return "--_{{}}_\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\n" + data + "\r\n--_{{}}_\r\n";
    }
    // Needs a request whose header is complete: the body starts 4 characters after the start of
    // the CR LF CR LF that ends the header.
    static std::string BodyOf(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

    NetworkServiceManager network;
    MetricsManager metrics;
    std::vector<std::string> events;
};

TEST_F(MetricsUploadTest, TwoReportsGoAsCompactObjectsJoinedByCrLfInOneFormField) {
    RawCapture capture;
    metrics.mUploadURL = capture.Url("/upload");
    metrics.BeginReport("Held", "1", false);
    metrics.ReportInteger("Score", 12);
    metrics.ReportNumber("Ratio", 0.1);
    metrics.EndReport(true);
    metrics.BeginReport("Now", "2", false);
    metrics.ReportString("Quote", "a\"b");
    metrics.ReportBoolean("On", false);
    metrics.EndReport(false);

    const std::string request = capture.Request();
    // The text is compared byte for byte, so member order, missing spaces and number format (0.1)
    // all count. The held report ends with a UnixTime and the one sent at once has none. In the
    // raw string, a\"b is the escaped form of the quote.
    const std::string body = Form(
        R"({"MetricsType":"Held","MetricsVersion":"1","ClientVersion":"3.1","PlatformName":"iOS",)"
        R"("ProductName":"Quorvin","SamplingProb":1,"Score":12,"Ratio":0.1,"UnixTime":1766000123})"
        "\r\n"
        R"({"MetricsType":"Now","MetricsVersion":"2","ClientVersion":"3.1","PlatformName":"iOS",)"
        R"("ProductName":"Quorvin","SamplingProb":1,"Quote":"a\"b","On":false})");
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /upload HTTP/1.1");
    EXPECT_NE(request.find("Content-Type: multipart/form-data; boundary=_{{}}_\r\n"), std::string::npos);
    EXPECT_NE(request.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    EXPECT_EQ(BodyOf(request), body);
    // Checked before waiting for the upload to end: analytics hears of the reports when they are
    // sent, not when the server accepts them.
    EXPECT_EQ(events, (std::vector<std::string>{"Held", "Now"}));
    WaitForTheUpload();
    EXPECT_TRUE(metrics.mReports.empty()) << "a 200 reply takes the reports";
}

// An upload that fails, or that the server answers with anything but 2xx,
// gives its reports back to the front of the queue; the next send carries
// them again, and analytics hears of each report once.
TEST_F(MetricsUploadTest, AFailedUploadIsResentByTheNextSend) {
    metrics.mUploadURL = "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/upload";
    Queue("A", false);
    // Held while A's upload is still running, so the queue has a newer report when A comes back. A
    // must be put in front of it, not appended.
    Queue("Queued during the upload", true);
    WaitForTheUpload();
    EXPECT_EQ(QueuedTypes(), (std::vector<std::string>{"A", "Queued during the upload"}));

    RawCapture failing("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    metrics.mUploadURL = failing.Url("/upload");
    Queue("B", false);
    EXPECT_NE(failing.Request().find("\"B\""), std::string::npos);
    WaitForTheUpload();
    EXPECT_EQ(QueuedTypes(), (std::vector<std::string>{"A", "Queued during the upload", "B"}));

    RawCapture taking;
    metrics.mUploadURL = taking.Url("/upload");
    Queue("C", false);
    const std::string body = BodyOf(taking.Request());
    size_t at = 0;
    // Each search starts where the previous type was found, so a type that is present but out of
    // order fails. A miss leaves at as npos, which makes the later searches fail too.
    for (const char* type : {"\"A\"", "\"Queued during the upload\"", "\"B\"", "\"C\""}) {
        at = body.find(type, at);
        EXPECT_NE(at, std::string::npos) << type << " in order in " << body;
    }
    WaitForTheUpload();
    EXPECT_TRUE(metrics.mReports.empty());
    // A went out three times and B twice, yet each is named once, in the order of first sending.
    // The held report is named only when B's send first carries it.
    EXPECT_EQ(events, (std::vector<std::string>{"A", "Queued during the upload", "B", "C"}));
}

TEST_F(MetricsUploadTest, ASendCarriesTheNewestThousandReportsAndNothingGoesOffline) {
    // N runs from 0 to 1004, so trimming to 1000 drops 0 to 4 and keeps 5 to 1004.
    for (int i = 0; i < 1005; ++i) {
        metrics.BeginReport("T", "1", false);
        metrics.ReportInteger("N", i);
        metrics.EndReport(true);
    }
    hostkit::net::sim::SetReachability(0);
    // The driver learns of the new reachability through the run loop, so sending before this wait
    // could still find the network up.
    ASSERT_TRUE(RunUntil([&] { return app.mHttpDriver->GetNetworkStatus() == 0; }, 1000));
    metrics.SendReports();
    EXPECT_FALSE(metrics.mUploadRunning);
    EXPECT_EQ(metrics.mReports.size(), 1000u) << "the queue is trimmed, and stays";
    EXPECT_TRUE(events.empty());

    hostkit::net::sim::SetReachability(0x2);
    ASSERT_TRUE(RunUntil([&] { return app.mHttpDriver->GetNetworkStatus() != 0; }, 1000));
    RawCapture capture;
    metrics.mUploadURL = capture.Url("/upload");
    metrics.SendReports();
    const std::string body = BodyOf(capture.Request());
    // Counts the joins between objects: 999 joins plus the starting 1 make 1000 reports.
    size_t lines = 1;
    for (size_t at = body.find("}\r\n{"); at != std::string::npos; at = body.find("}\r\n{", at + 1)) ++lines;
    EXPECT_EQ(lines, 1000u);
    // The comma after the number keeps "N":4 from matching 40 or 400; it is there because UnixTime
    // follows N in a held report.
    EXPECT_NE(body.find(R"("N":5,)"), std::string::npos);
    EXPECT_EQ(body.find(R"("N":4,)"), std::string::npos);
    WaitForTheUpload();
    EXPECT_TRUE(metrics.mReports.empty());
    EXPECT_EQ(events.size(), 1000u);
}

// A manager that goes while its upload runs takes the request with it, so no
// reply reaches it afterwards.
TEST_F(MetricsUploadTest, AManagerThatGoesCancelsItsRunningUpload) {
    // Held by pointer so that it can be destroyed in mid-upload, while the fixture's network lives
    // on and its slots can be inspected.
    auto going = std::make_unique<MetricsManager>();
    going->UseNetworkServiceManager(&network, "MTR");
    going->mUploadURL = "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/upload";
    going->SetDefaultThrottle(1);
    going->mSamplingNumber = 0.5;
    going->BeginReport("Last", "1", false);
    going->EndReport(false);
    // Without an upload under way at this point, the checks after the reset would prove nothing.
    ASSERT_TRUE(going->mUploadRunning);
    going.reset();
    for (const auto& slot : network.GetChannel("MTR")->mSlots) EXPECT_EQ(slot->mRequest.mTransaction, nullptr);
    hostkit::runloop::testing::RunUntilIdle(); // the refusal has nobody to reach
}

// The throttles are asked for at the first activation and then only once
// more than an hour of the clock has passed since the last fetch; a clock
// set back starts the hour again.
TEST_F(MetricsUploadTest, ThrottlesAreFetchedAtTheFirstActivationThenHourly) {
    LoopbackServer server;
    Reply throttles;
    throttles.contentType = "application/json";
    throttles.body = R"({"Throttles": {"T": {"value": 0.25, "admin": true}}})";
    server.Route("GET", "/v2/quorvin3-ios.json", throttles);
    metrics.mThrottleServiceURL = server.Url("");
    metrics.SetProductName("Quorvin3");
    // Sets the clock, fires the activation event and returns the total number of requests the
    // server has seen so far, so an unchanged total means that activation fetched nothing.
    auto activate = [&](double wall) {
        hostkit::clock::testing::SetWall(wall);
        driver()->mBecameActiveEvent.Execute();
        hostkit::runloop::testing::RunUntilIdle();
        return server.Requests().size();
    };

    EXPECT_EQ(activate(1766000000), 1u);
    ASSERT_TRUE(RunUntil([&] { return metrics.GetThrottleValue("T", 0) == 0.25; }, 60000));
    EXPECT_EQ(server.Requests()[0].target, "/v2/quorvin3-ios.json");
    // Later times are counted from the recorded fetch time, not from 1766000000, since the clock
    // may have moved on before it was noted. Exactly 3600 seconds later is still too early; 3601
    // is enough.
    const int64_t fetched = metrics.mLastThrottleFetch;
    EXPECT_GE(fetched, 1766000000);
    EXPECT_EQ(activate(fetched + 3600), 1u);
    EXPECT_EQ(activate(fetched + 3601), 2u);
    // The second fetch must have recorded its time before that time serves as the base for the
    // next steps.
    EXPECT_TRUE(RunUntil([&] { return metrics.mLastThrottleFetch > fetched; }, 60000));

    const int64_t second = metrics.mLastThrottleFetch;
    // The activation at second - 7200 fetches nothing but becomes the new start of the hour, so
    // the next fetch comes 3601 seconds after it, still well before second.
    EXPECT_EQ(activate(second - 7200), 2u) << "a clock set back restarts the wait";
    EXPECT_EQ(activate(second - 7200 + 3600), 2u);
    EXPECT_EQ(activate(second - 7200 + 3601), 3u);
    EXPECT_TRUE(RunUntil([&] { return metrics.mLastThrottleFetch > second - 7200; }, 60000));

    metrics.Enable(false);
    EXPECT_EQ(activate(metrics.mLastThrottleFetch + 7200), 3u) << "disabled";
}

// Only a validated reply replaces the throttles; anything else leaves the
// last ones in force.
TEST_F(MetricsUploadTest, OnlyAValidReplyReplacesTheThrottles) {
    LoopbackServer server;
    auto json = [](int status, std::string body) {
        Reply reply;
        reply.status = status;
        reply.contentType = "application/json";
        reply.body = std::move(body);
        return reply;
    };
    // The replies are served in turn: a valid one, JSON whose root is an array, a well-formed body
    // with status 500, and text that is not JSON. Were the status ignored, the third would change
    // the value to 0.9.
    server.Route("GET", "/v2/quorvin-ios.json",
                 std::vector<Reply>{json(200, R"({"Throttles": {"T": {"value": 0.25}}})"), json(200, "[1]"),
                                    json(500, R"({"Throttles": {"T": {"value": 0.9}}})"), json(200, "not json")});
    metrics.mThrottleServiceURL = server.Url("");
    for (size_t i = 1; i <= 4; ++i) {
        metrics.RequestThrottles();
        ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == i; }, 60000));
        // The count rises when the request arrives, before the manager has handled the reply;
        // running until idle lets the reply take effect before the value is read.
        hostkit::runloop::testing::RunUntilIdle();
        EXPECT_EQ(metrics.GetThrottleValue("T", 0), 0.25) << "reply " << i;
    }
}

} // namespace
} // namespace Vilo::metricstest
