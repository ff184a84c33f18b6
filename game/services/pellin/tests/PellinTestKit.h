#pragma once

// Fakes for the marketing component's tests: a driver whose ads load and show
// as their parameters say, and a networker that keeps each request until the
// test answers it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/services/pellin/PellinMarketingDriver.h"
#include "game/services/pellin/PellinNetworker.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"

namespace pellintest {

// An ad made from its creation parameters: "load" is "ok", "fail" or absent
// (the load waits for Finish); "show" = "refuse" makes Show return false
// without closing. The test closes and clicks a shown ad.
class ScriptedAd : public Tandrel::ServicePlatform::IAd {
public:
    explicit ScriptedAd(std::map<std::string, std::string> params) : params(std::move(params)) {}
    void LoadAd(std::function<void(bool)> onLoaded) override {
        ++loads;
        pending = std::move(onLoaded);
        const std::string load = Param("load");
        if (load == "ok" || load == "fail") Finish(load == "ok");
    }
    void Finish(bool ok) {
        loaded = ok;
        if (auto done = std::exchange(pending, nullptr)) done(ok);
    }
    bool Show(std::function<void()> close, std::function<void()> click) override {
        ++shows;
        if (Param("show") == "refuse") return false;
        onClose = std::move(close);
        onClick = std::move(click);
        return true;
    }
    bool IsAdLoaded() const override { return loaded; }
    std::string Param(const std::string& key) const {
        const auto it = params.find(key);
        return it != params.end() ? it->second : std::string();
    }

    std::map<std::string, std::string> params;
    std::function<void(bool)> pending;
    std::function<void()> onClose;
    std::function<void()> onClick;
    bool loaded = false;
    int loads = 0;
    int shows = 0;
};

// A driver registered under its type that records what it is told and the
// ads it makes.
class RecordingDriver : public Tandrel::ServicePlatform::PellinMarketingDriver {
public:
    explicit RecordingDriver(std::string type) : type(std::move(type)) {}
    std::shared_ptr<Tandrel::ServicePlatform::IAd> CreateAd(const std::map<std::string, std::string>& params) override {
        ads.push_back(std::make_shared<ScriptedAd>(params));
        return ads.back();
    }
    std::string GetAdType() const override { return type; }
    void SetTestAdsEnabled(bool enabled) override { testAds.push_back(enabled); }
    bool AreTestAdsEnabled() override { return !testAds.empty() && testAds.back(); }
    void SetAgeVerified(bool verified) override { ageVerified.push_back(verified); }
    void SetUserConsent(bool consent) override { userConsent.push_back(consent); }
    void SetTargetedMarketing(bool targeted) override { targetedMarketing.push_back(targeted); }

    std::string type;
    std::vector<std::shared_ptr<ScriptedAd>> ads;
    std::vector<bool> testAds, ageVerified, userConsent, targetedMarketing;
};

// Keeps each request; the test answers it with Answer. Tracking posts (empty
// bodies) are kept without their handler: nothing waits for their reply.
// Handlers hold the component's shares of the networker, so a test clears
// the calls it leaves unanswered.
class ScriptedNetworker : public Tandrel::ServicePlatform::PellinNetworker {
public:
    struct Call {
        std::string method;
        std::string url;
        std::string body;
        Done done;
    };
    void HttpGet(const std::string& url, Done done) override { calls.push_back({"GET", url, "", std::move(done)}); }
    void HttpPost(const std::string& url, const std::string& body, Done done) override {
        calls.push_back({"POST", url, body, body.empty() ? nullptr : std::move(done)});
    }
    void RedeemCode(const std::string& url, const std::string&, Done done) override {
        calls.push_back({"REDEEM", url, "", std::move(done)});
    }
    // Answers the oldest unanswered call.
    void Answer(int status, const std::string& body) {
        for (Call& call : calls)
            if (call.done) {
                std::exchange(call.done, nullptr)(status, body);
                return;
            }
    }
    std::vector<std::string> Posts() const {
        std::vector<std::string> urls;
        for (const Call& call : calls)
            if (call.method == "POST") urls.push_back(call.url);
        return urls;
    }

    std::vector<Call> calls;
};

// A marketing server on loopback, made the component's base, whose answer
// for the game's three interstitial placements is an ironSource ad
// (marketing id "A2", ad unit "u"); Answer gives a placement another answer.
class IronSourceMarketingServer {
public:
    static constexpr const char* kPlacements[] = {"MainMenu_IronSource", "GameStart_IronSource",
                                                  "GameOver_IronSource"};

    IronSourceMarketingServer() {
        for (const char* placement : kPlacements) Answer(placement, IronSourceAnswer(placement));
        hostkit::settings::Override("marketing.baseUrl", server.Url("/"));
    }
    void Answer(const std::string& placement, const std::string& body) {
        hostkit::testing::Reply reply;
        reply.contentType = "application/json";
        reply.body = body;
        server.Route("GET", Path(placement), reply);
    }
    static std::string IronSourceAnswer(const std::string& placement) {
        return std::string(R"({"provider":"pellin","id":"A2","payload":)"
                           R"({"adProvider":"ironsource","adUnit":"u","adPlacement":")") +
               placement + R"("}})";
    }
    // The placements of the ad-decision requests, in the order they came.
    std::vector<std::string> Requested() const {
        std::vector<std::string> placements;
        for (const hostkit::testing::LoggedRequest& request : server.Requests())
            for (const char* placement : kPlacements)
                if (request.target.rfind(Path(placement), 0) == 0) placements.emplace_back(placement);
        return placements;
    }
    static std::string Path(const std::string& placement) { return "/2/quorvin-premium/ios/en/" + placement + "/"; }

    hostkit::testing::LoopbackServer server;
};

} // namespace pellintest
