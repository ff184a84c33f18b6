#pragma once

// The services SDK's modules on loopback: the central services' tags server
// (its consent tag asks for the notice, the ads consent and the age gate),
// the analytics identity, stream, session and geo routes, and the three
// configuration files pointing at them written into a content folder.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/AnalyticsStreams.h"
#include "hostkit/testing/BuildPath.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"
#include "platforms/common/ulqcentralservices/src/pim.h"
#include "platforms/common/ulqcentralservices/tests/TagServer.h"

namespace gametest {

class ServicesLoopback {
public:
    // The ads module's network key, which no log may show.
    static constexpr const char* kAdsKey = "ads-network-key-7f3e";

    ServicesLoopback() : streams(server) {
        hostkit::settings::Override(ulqcentralservices::kCryptoSaltSetting, ulqcentralservices::testing::kTestSalt);
        ServeForm(ShippedForm());
        hostkit::settings::Override("ulqanalytics.identityEndpoint", streams.IdentityEndpoint());
        hostkit::settings::Override("ulqanalytics.streamEndpoint", streams.StreamEndpoint());
        hostkit::settings::Override("device.idfv", "ab-cd");
        hostkit::settings::Override("privacy.attPresent", false); // no tracking prompt
        hostkit::testing::RouteSessionService(server, "", "Qv3", "IDFV2-AB-CD", "S1");
        hostkit::testing::RouteGeoService(server, "/geoservice/v2/publishdetailed", "1.2.3.4", "DE");
    }
    // The consent tag with the form document as its payload.
    void ServeForm(const std::string& html) {
        tags.Set(ulqcentralservices::CONSENT_TAG,
                 R"({"gdprApplies":true,"ageGateApplies":true,"meta":{"noticeVersion":3,"ageGateVersion":3,)"
                 R"("behavioralAdsConsentVersion":3,"appTrackingTransparencySettingsVersion":3}})",
                 {{"consentform", html}});
    }
    // A form whose page waits for its style sheet from a server that takes
    // the request and never answers: the page never finishes loading.
    void ServeFormThatNeverLoads() {
        hostkit::testing::Reply never;
        never.hold = true;
        server.Route("GET", "/form.css", never);
        ServeForm("<html><head><link rel='stylesheet' href='" + server.Url("/form.css") +
                  "'></head><body>form</body></html>");
    }
    // The consent form the game ships.
    static std::string ShippedForm() {
        const std::string path =
            hostkit::testing::BuildPath("QV3_SHIPPED_CONTENT") + "/UlqCentralServices.bundle/consentform.html";
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    ~ServicesLoopback() {
        server.Release();
        hostkit::dispatch::testing::Drain();
    }

    // The three files in the content folder; extra is merged into the
    // central services' own block (for example {"disabled": {"consent": true}}).
    void WriteConfigs(const hostkit::testing::TempRoots& roots, const nlohmann::json& extra = nlohmann::json::object()) {
        nlohmann::json central = {{"applicationId", "com.test app"},
                                  {"endpoint", {{"tags", server.Url("")}, {"revID", server.Url("")}}},
                                  {"disabled", {{"cmpConsent", true}}}};
        central.merge_patch(extra);
        nlohmann::json analytics = {
            {"csdk",
             {{"ulqAnalytics",
               {{"ulqAnalytics", {{"applicationName", "Qv3"}}},
                {"disabled", {{"configUpdate", true}}},
                {"amazonAws", {{"kinesis", {{"streamName", "main"}}}}},
                {"playerProfileService", {{"kinesisStreamName", "pps"}, {"applicationId", "Qv3"}}},
                {"performance", {{"recordLaunchOverhead", false}}},
                {"endpoint",
                 {{"sessionID", server.Url("")}, {"geoPublish", server.Url("/geoservice/v2/publishdetailed")}}}}}}}};
        nlohmann::json ads = {{"csdk",
                               {{"ulqAds",
                                 {{"components", {{"interstitial", "max"}, {"rewardedInterstitial", "max"}}},
                                  {"appLovin", {{"sdkKey", kAdsKey}}},
                                  {"max",
                                   {{"interstitialPlacementMapping", {{"*", "i1"}}},
                                    {"rewardedInterstitialPlacementMapping", {{"*", "u1"}}}}}}}}}};
        Write(roots, "UlqCentralServicesIOSConfigProd.json", nlohmann::json{{"csdk", {{"ulqCentralServices", central}}}});
        Write(roots, "UlqAnalyticsIOSConfigProd.json", analytics);
        Write(roots, "UlqAdsIOSConfigProd.json", ads);
    }
    // The three files gone (the shipped ones included).
    static void RemoveConfigs(const hostkit::testing::TempRoots& roots) {
        for (const char* name :
             {"UlqCentralServicesIOSConfigProd.json", "UlqAnalyticsIOSConfigProd.json", "UlqAdsIOSConfigProd.json"})
            std::filesystem::remove(roots.Content() + "/" + name);
    }

    // The analytics records of a stream, parsed.
    std::vector<nlohmann::json> Records(const std::string& stream) const {
        std::vector<nlohmann::json> out;
        for (const std::string& text : streams.Records(stream)) out.push_back(nlohmann::json::parse(text));
        return out;
    }

    hostkit::testing::LoopbackServer server;
    hostkit::testing::AnalyticsStreams streams;
    ulqcentralservices::testing::TagServer tags{server};

private:
    // A shipped file may be linked into the folder: the link goes first, so
    // the built content is never written through it.
    static void Write(const hostkit::testing::TempRoots& roots, const std::string& name, const nlohmann::json& text) {
        std::filesystem::remove(roots.Content() + "/" + name);
        roots.WriteContent(name, text.dump());
    }
};

} // namespace gametest
