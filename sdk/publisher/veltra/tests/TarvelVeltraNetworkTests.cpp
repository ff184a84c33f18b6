#include "sdk/publisher/veltra/tests/VeltraTestSupport.h"

#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/network/TarvelOperationalTelemetryDispatch.h"
#include "sdk/publisher/veltra/TarvelVeltraNetworkImpl.h"

#include "hostkit/notify/Notify.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using hostkit::testing::LoggedRequest;
using hostkit::testing::LoopbackServer;

// The requests that are not reachability checks.
std::vector<LoggedRequest> Api(const LoopbackServer& server) {
    std::vector<LoggedRequest> requests;
    for (const LoggedRequest& r : server.Requests())
        if (r.method != "HEAD")
            requests.push_back(r);
    return requests;
}

class VeltraNetworkTest : public SdkTest {
protected:
    VeltraNetworkTest() {
        WriteInfo(R"({"CFBundleIdentifier":"com.tandrel.qv3","CFBundleVersion":"1.2","CFBundleShortVersionString":"1.2"})");
        ServeNetworkChecks(server);
        // The scripted environment takes the real one's place before the SDK starts.
        environment = std::make_shared<ScriptedEnvironment>();
        environment->setGetDirectionResponseDictionary(
            hostkit::Dict{{"sellId", hostkit::Value::Int(412)}, {"hwId", hostkit::Value::Int(77)}});
        environment->setVeltraAnonymousId(std::string("9001"));
        TarvelBase::registerComponent(environment, environment->getComponentId());
        TarvelBase::setupTarvel();
        EXPECT_TRUE(NetworkIsOk());
        TarvelLog::getComponent().setThresholdLevel(TARVEL_LOG_INFO);
        network = std::dynamic_pointer_cast<TarvelVeltraNetworkImpl>(TarvelVeltraNetwork::getComponent());
        server.Route("GET", "/api/echo", JsonReply(R"({"resultCode":0,"ok":true})"));
    }
    ~VeltraNetworkTest() override { TarvelBase::teardownTarvel(); }

    void Wait(VeltraOutcome& outcome) { EXPECT_TRUE(WaitFor([&] { return outcome.Done(); })); }
    std::shared_ptr<TarvelVeltraRequest> Gated(const std::string& api) {
        auto request = std::make_shared<TarvelVeltraRequest>(api, TARVEL_HTTP_GET, nullptr);
        request->setBaseUrl(server.Url(""));
        return request;
    }
    void Finished(const char* result, std::optional<hostkit::Value> error = std::nullopt) {
        hostkit::Dict info{{"result", hostkit::Value(result)}};
        if (error)
            info["error"] = *error;
        hostkit::notify::Center::Default().Post(VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_FINISHED, nullptr,
                                                hostkit::Value(std::move(info)));
    }

    LoopbackServer server;
    std::shared_ptr<ScriptedEnvironment> environment;
    std::shared_ptr<TarvelVeltraNetworkImpl> network;
};

TEST_F(VeltraNetworkTest, CommonHeadersAndParametersCallerParametersWin) {
    ASSERT_TRUE(network);
    VeltraOutcome outcome;
    network->sendGetRequest(server.Url(""), "/api/echo", {{"hwId", "caller"}, {"extra", "a b"}}, outcome.Completion());
    Wait(outcome);
    EXPECT_EQ(outcome.error, nullptr);
    ASSERT_TRUE(outcome.json);
    EXPECT_TRUE(outcome.json->Find("ok")->AsBool());
    const std::vector<LoggedRequest> requests = Api(server);
    ASSERT_EQ(requests.size(), 1u);
    const LoggedRequest request = requests[0];
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_EQ(request.Header("SDK-VERSION"), "1.61.1.7");
    EXPECT_EQ(request.Header("SDK-TYPE"), "Tarvel");
    EXPECT_TRUE(std::regex_match(request.Header("QOM-SESSION"), std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(request.Header("QOM-USER-ID"), "9001");
    EXPECT_EQ(request.Header("QO-SELL-ID"), "412");
    EXPECT_NE(request.target.find("appVer=1.2"), std::string::npos) << request.target;
    EXPECT_NE(request.target.find("hwId=caller"), std::string::npos);
    EXPECT_EQ(request.target.find("hwId=77"), std::string::npos);
    EXPECT_NE(request.target.find("extra=a%20b"), std::string::npos);

    // A POST carries its body; additional headers replace common ones.
    server.Route("POST", "/api/post", [](const LoggedRequest& r) { return JsonReply(r.body); });
    VeltraOutcome posted;
    network->sendPostRequest(server.Url(""), "/api/post", {{"Content-Type", "text/json"}}, {},
                             hostkit::Value(hostkit::Dict{{"k", hostkit::Value("v")}}), posted.Completion());
    Wait(posted);
    ASSERT_TRUE(posted.json);
    EXPECT_EQ(posted.json->Find("k")->AsText(), "v");
    EXPECT_EQ(Api(server).back().Header("Content-Type"), "text/json");
}

TEST_F(VeltraNetworkTest, RepliesAsTheyParse) {
    struct Case {
        hostkit::testing::Reply reply;
        const char* domain; // nullptr: no error
        int64_t code;
        bool json;
    };
    const Case cases[] = {
        {JsonReply(R"({"resultCode":-20094,"message":"gone"})"), "VeltraServerError", -20094, true},
        {JsonReply(R"({"resultCode":5})"), nullptr, 0, true},
        {JsonReply(R"({"resultCode":"-3"})"), nullptr, 0, true}, // not a number: counts as absent
        {JsonReply(R"([1,2])"), "TarvelError", 1006, false},
        {JsonReply(""), "TarvelError", 1006, false},
        {JsonReply("{\"cut"), "TarvelError", 1006, false},
        {JsonReply(std::string(300, '[')), "TarvelError", 1006, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body.substr(0, 40));
        server.Route("GET", "/api/case", c.reply);
        VeltraOutcome outcome;
        network->sendGetRequest(server.Url(""), "/api/case", {}, outcome.Completion());
        Wait(outcome);
        EXPECT_EQ(outcome.calls.load(), 1);
        EXPECT_EQ(outcome.json.has_value(), c.json);
        if (!c.domain) {
            EXPECT_EQ(outcome.error, nullptr);
            continue;
        }
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain(), c.domain);
        EXPECT_EQ(outcome.error->code(), c.code);
    }
    // A failing status: the transport's error, the body not read.
    server.Route("GET", "/api/case", JsonReply(R"({"resultCode":0})", 500));
    VeltraOutcome failed;
    network->sendGetRequest(server.Url(""), "/api/case", {}, failed.Completion());
    Wait(failed);
    EXPECT_TRUE(failed.error);
    EXPECT_FALSE(failed.json);

    // An empty base URL fails without traffic.
    const size_t before = Api(server).size();
    VeltraOutcome empty;
    network->sendGetRequest("", "/api/case", {}, empty.Completion());
    ASSERT_TRUE(empty.Done());
    EXPECT_EQ(empty.error->code(), 300);
    EXPECT_EQ(Api(server).size(), before);
}

TEST_F(VeltraNetworkTest, GatedRequestsWaitStartOrFailWithTheUpdate) {
    environment->available = false;
    environment->updating = true;
    VeltraOutcome first, second;
    network->sendRequest(Gated("/api/echo"), first.Completion());
    const std::string session = network->sessionId();
    network->sendRequest(Gated("/api/echo"), second.Completion());
    EXPECT_FALSE(first.Done());
    EXPECT_EQ(Api(server).size(), 0u);
    Finished("1");
    Wait(first);
    Wait(second);
    EXPECT_EQ(first.error, nullptr);
    EXPECT_EQ(Api(server).size(), 2u);
    EXPECT_EQ(Api(server)[0].Header("QOM-SESSION"), session);

    // Failed update: its error; none given: 1005.
    VeltraOutcome failed, bare;
    network->sendRequest(Gated("/api/echo"), failed.Completion());
    Finished("0", TarvelError::errorWithErrorCode(2002, "%s", "timed out")->toValue());
    network->sendRequest(Gated("/api/echo"), bare.Completion());
    Finished("0");
    ASSERT_TRUE(failed.Done() && bare.Done());
    EXPECT_EQ(failed.error->code(), 2002);
    EXPECT_EQ(bare.error->code(), 1005);
    EXPECT_EQ(failed.calls.load() + bare.calls.load(), 2);

    // Not updating: the gate starts one, or refuses at once.
    environment->updating = false;
    environment->gateError = TarvelError::errorWithErrorCode(2006, "%s", "Veltra environment update rate limit in effect.");
    VeltraOutcome limited;
    network->sendRequest(Gated("/api/echo"), limited.Completion());
    ASSERT_TRUE(limited.Done());
    EXPECT_EQ(limited.error->code(), 2006);
    environment->gateError = nullptr;
    VeltraOutcome waiting;
    network->sendRequest(Gated("/api/echo"), waiting.Completion());
    EXPECT_EQ(environment->updateStarts.load(), 2);
    EXPECT_FALSE(waiting.Done());
    network->cleanup(); // waiting requests are failed, not dropped
    ASSERT_TRUE(waiting.Done());
    EXPECT_EQ(waiting.error->code(), 1005);
    EXPECT_EQ(Api(server).size(), 2u);
}

TEST_F(VeltraNetworkTest, SessionIdRenewsAfterBackgroundAndForeground) {
    const std::string first = network->getValidSessionId();
    EXPECT_EQ(network->getValidSessionId(), first);
    core->onApplicationBackground();
    EXPECT_EQ(network->getValidSessionId(), first); // suspended: kept
    core->onApplicationForeground();
    const std::string second = network->getValidSessionId();
    EXPECT_NE(second, first);
    EXPECT_TRUE(std::regex_match(second, std::regex("[0-9a-f]{32}")));
}

TEST_F(VeltraNetworkTest, TelemetryCarriesTheResultCode) {
    auto dispatch = TarvelOperationalTelemetryDispatch::getComponent();
    ASSERT_TRUE(dispatch);
    dispatch->getEvents("com.qo.tarvel.network");
    server.Route("GET", "/api/code", JsonReply(R"({"resultCode":-7})"));
    VeltraOutcome withCode, without;
    network->sendGetRequest(server.Url(""), "/api/code", {}, withCode.Completion());
    Wait(withCode);
    network->sendGetRequest(server.Url(""), "/api/echo2", {}, without.Completion()); // 404
    Wait(without);
    auto all = dispatch->getEvents("com.qo.tarvel.network");
    ASSERT_TRUE(all);
    // The network service's own checks may add events of their own.
    std::vector<TarvelEventDictionary> events;
    for (const auto& event : *all) {
        const auto url = event->eventDictionary.find("URL_ABSOLUTE");
        if (url != event->eventDictionary.end() && url->second.find("/api/") != std::string::npos)
            events.push_back(event->eventDictionary);
    }
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(events[0].count("VELTRA_RESULT_CODE"), 1u) << "the record was written before the reply was read";
    EXPECT_EQ(events[0].at("VELTRA_RESULT_CODE"), "-7");
    EXPECT_EQ(events[1].count("VELTRA_RESULT_CODE"), 0u);
}

} // namespace
