#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <nlohmann/json.hpp>

#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/web/Web.h"
#include "platforms/common/ulqcentralservices/src/central_services.h"
#include "platforms/common/ulqcentralservices/src/factory.h"
#include "platforms/common/ulqcentralservices/src/pim.h"
#include "platforms/common/ulqcentralservices/tests/BusRecorder.h"
#include "platforms/common/ulqcentralservices/tests/TagServer.h"

// The whole services SDK: the factory over the iOS platform and the loopback
// tags server, the routing logic on the shared bus, and stand-ins for the
// analytics and ads modules that publish their events on the bus and record
// the requests they get.
namespace ulqcentralservices {
namespace {

using hostkit::dispatch::testing::Drain;
using testing::BusRecorder;
using Lines = std::vector<std::string>;

class SdkTest : public testing::ServerTest {
protected:
    SdkTest() {
        setenv("TZ", "UTC0", 1);
        tzset();
        hostkit::settings::Override("privacy.attPresent", false);
        roots.WriteContent("UlqCentralServices.bundle/consentform.html", "<html>built in</html>");
        roots.WriteContent("UlqCentralServices.bundle/consentformMeta.json",
                           R"({"noticeVersion":2,"ageGateVersion":2,"behavioralAdsConsentVersion":2,)"
                           R"("appTrackingTransparencySettingsVersion":2})");
        bus = ulqeventbus_shared();
        modules.Subscribe(bus, "@standins", {"#csdk.ulqAds", "#csdk.ulqAnalytics", "#csdk.ulqCentralServices.evt", "#sdk.evt"});
        EXPECT_TRUE(modules.Settle(bus));
    }
    ~SdkTest() override {
        services.reset();
        // The stand-in modules end with the test, as modules do.
        Publish("#sdk.evt", "destroyed", R"({"name": "UlqAnalytics"})");
        Publish("#sdk.evt", "destroyed", R"({"name": "UlqAds"})");
        modules.Settle(bus);
        Drain();
        // Late answers may still publish on the stand-ins' channels: the
        // recorder leaves the bus before it is destroyed.
        modules.Leave(bus);
    }

    std::shared_ptr<IUlqCentralServices> Create(const std::string& extra = "") {
        const std::string text =
            "{\"csdk\": {\"ulqCentralServices\": {\"applicationId\": \"com.test app\", \"endpoint\": {\"tags\": \"" +
            server.Url("") + "\", \"revID\": \"" + server.Url("") + "\"}" + extra + "}}}";
        const LoggerConfig config = log.Config(platform);
        return createUlqCentralServices(platform, {config.sink, config.filter}, text, {});
    }
    // What the analytics module publishes when it starts and knows its ids.
    void AnalyticsStarts() {
        Publish("#sdk.evt", "initialized", R"({"name": "UlqAnalytics", "version": "9", "WendrelVersion": "1"})");
        Publish("#csdk.ulqAnalytics.evt", "config", R"({"appName": "qv3", "env": "prod"})");
        Publish("#csdk.ulqAnalytics.evt", "analyticsDeviceID", R"({"id": "dev1"})");
    }
    void Publish(const char* channel, const char* action, const std::string& data) {
        const ulqeventbus_Event evt{channel, action, nullptr, data.c_str()};
        ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt);
    }
    // Runs the main queue and lets the bus and the network settle until the
    // condition holds; the virtual clock moves on by stepMs each round.
    bool Until(const std::function<bool()>& condition, uint64_t stepMs = 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            Drain();
            modules.Settle(bus);
            if (condition()) return true;
            if (stepMs) hostkit::clock::testing::Advance(stepMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }
    bool Seen(const std::string& channel, const std::string& action, const std::string& part = "") {
        for (const auto& call : modules.On(channel))
            if (call.action == action && call.data.find(part) != std::string::npos) return true;
        return false;
    }

    testing::TagServer tagServer{server};
    ulqeventbus_EventBus* bus;
    BusRecorder modules;
    std::shared_ptr<IUlqCentralServices> services;
};

TEST_F(SdkTest, DeviceIdBringsTheRemoteConfigurationWhichTheNextStartMerges) {
    tagServer.Set("SDK_CONFIG_ULQCENTRALSERVICES", R"({"csdk": {"ulqCentralServices": {"debug": {"tags": ["REMOTE"]}}}})");
    services = Create();
    AnalyticsStarts();
    ASSERT_TRUE(Until([&] { return Seen("#csdk.ulqCentralServices.evt", "tagReceived", R"("source": "remote")"); }));
    EXPECT_TRUE(Seen("#csdk.ulqAnalytics", "getConfig"));
    EXPECT_FALSE(log.Has("Config has been updated dynamically"));

    services.reset();
    ASSERT_TRUE(Until([&] { return Seen("#sdk.evt", "destroyed"); }));
    services = Create();
    EXPECT_TRUE(log.Has("Config has been updated dynamically"));
    EXPECT_TRUE(Until([&] { return Seen("#csdk.ulqCentralServices.evt", "preload", R"({"debugTags": ["REMOTE"]})"); }));
}

TEST_F(SdkTest, ConsentThroughTheWholeSdk) {
    hostkit::clock::testing::SetWall(1767225600); // 2026-01-01
    tagServer.Set(CONSENT_TAG,
                  R"({"gdprApplies":true,"ageGateApplies":true,"meta":{"noticeVersion":3,"ageGateVersion":3,)"
                  R"("behavioralAdsConsentVersion":3,"appTrackingTransparencySettingsVersion":3}})",
                  {{"consentform", "<html>remote form</html>"}});
    tagServer.Set("SDK_CONFIG_PIN", R"({"identityPin": "86420"})");
    services = Create();
    AnalyticsStarts();
    services->consent().show("launch");
    std::shared_ptr<UlqConsentView> view;
    auto* ios = platform.get();
    ASSERT_TRUE(Until([&] { return (view = ios->consentUI()->view()) && !hostkit::web::sim::Scripts(view->webView()).empty(); }, 50));
    for (const char* step : {"consent://?action=load_complete&status=ok", "consent://?action=event&status=NOTICE_ACCEPTED",
                             "consent://?action=event&status=ADS_CONSENT_ACCEPTED",
                             "consent://?action=dismiss&status=%7B%22date_of_birth%22%3A%221990-01%22%7D"}) {
        hostkit::web::sim::Navigate(view->webView(), step);
        Drain();
    }
    ASSERT_TRUE(Until([&] { return Seen("#csdk.ulqCentralServices.evt", "consentStatusUpdated"); }));
    EXPECT_TRUE(Seen("#csdk.ulqCentralServices.evt", "consentStatusUpdated", R"("GDPRApplies": true)"));

    // The ads module announces itself later; the consent reaches it once a
    // user id is known.
    Publish("#sdk.evt", "initialized", R"({"name": "UlqAds", "version": "3"})");
    modules.Settle(bus);
    EXPECT_FALSE(Seen("#csdk.ulqAds", "updateGDPRConsentStatus"));
    services->setUserID("player-1");
    ASSERT_TRUE(Until([&] { return Seen("#csdk.ulqAds", "updateGDPRConsentStatus", R"("hasConsent": true)"); }));

    const PrivacyResponseStatus gdpr = services->getPrivacyResponseStatus(PrivacyType::GDPR);
    EXPECT_EQ(gdpr, (PrivacyResponseStatus{2, 2, 2, 3, 0}));
    EXPECT_EQ(services->getPrivacyResponseStatus(PrivacyType::AgeGate).applyStatus, 2);

    // The user id brings the PIN tag; the PIN is kept in the keychain store.
    ASSERT_TRUE(Until([&] { return services->getIdentityPin() == "86420"; }, 50));
    EXPECT_EQ(platform->getFromStringStore(StringStoreKey::IdentityPin), "86420");
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("86420"), std::string::npos) << line;
    for (const auto& call : hostkit::record::All())
        EXPECT_EQ(call.args.ToJson().dump().find("86420"), std::string::npos) << call.service << " " << call.name;
}

TEST_F(SdkTest, ReleasingTheServicesWhileWorkIsInFlight) {
    hostkit::testing::Reply held;
    held.hold = true;
    held.body = "{}";
    server.Route("GET", "/personalization/v2/games/com.test+app/tags", held);
    server.Route("POST", "/personalization/v2/games/com.test+app/resources", held);
    services = Create(", \"consent\": {\"timeoutMS\": 60000}");
    AnalyticsStarts();
    auto* facade = dynamic_cast<UlqCentralServices*>(services.get());
    ASSERT_TRUE(facade);
    services->setUserID("u");
    services->triggerEvent("level");
    services->consent().show("launch");
    facade->presentMarketingIAM("<p>m</p>", "e", "c", "t");
    Publish("#csdk.ulqCentralServices", "queryRevID", R"({"userID": "u", "revID": "R"})");
    Publish("#csdk.ulqCentralServices.tags", "getTag", R"({"name": "T", "currentTag": "{}"})");
    Drain();
    Until([&] { return server.Held() > 0; });

    std::weak_ptr<IUlqCentralServices> weak = services;
    services.reset();
    EXPECT_TRUE(weak.expired());
    ASSERT_TRUE(Until([&] { return Seen("#sdk.evt", "destroyed"); }));
    // Late answers find nothing alive: no callback reaches a freed object
    // (the sanitizer build checks), and nothing hangs.
    held.hold = false;
    server.Route("GET", "/personalization/v2/games/com.test+app/tags", held);
    server.Route("POST", "/personalization/v2/games/com.test+app/resources", held);
    server.Release();
    EXPECT_TRUE(Until([&] { return server.Held() == 0; }, 100));
    Publish("#csdk.ulqCentralServices", "setUserID", R"({"userID": "late"})");
    EXPECT_TRUE(modules.Settle(bus));
}

} // namespace
} // namespace ulqcentralservices
