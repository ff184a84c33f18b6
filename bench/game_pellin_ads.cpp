// The marketing server's ad-decision reply of 32 ads turned into its ad chain
// (parse, type checks, creation parameters, tracked ads, fallbacks) against
// jsoncpp's parse of the same bytes alone.
#include <benchmark/benchmark.h>

#include <json/reader.h>
#include <json/value.h>

#include <map>
#include <memory>
#include <string>

#include "game/services/pellin/AdFactory.h"
#include "game/services/pellin/AdWrappers.h"
#include "game/services/pellin/PellinMarketingDriver.h"
#include "game/services/pellin/PellinNetworker.h"

namespace {

using namespace Tandrel::ServicePlatform;

// A reply as the server writes it: image ads with tracking and payloads.
std::string Reply() {
    std::string body = R"({"ads":[)";
    // Each pass appends one complete ad object. With i = 31 the id is "A31" and the action address
    // ends in id1000031, so no two ads in the reply share an id or an address.
    for (int i = 0; i < 32; ++i) {
        const std::string id = "A" + std::to_string(i);
        // The comma goes before every ad but the first, which keeps the array valid JSON. The
        // std::string around the literal is needed because two character pointers can't be added.
        body += (i ? "," : "") + std::string(R"({"provider":"pellin","id":")") + id +
                R"(","view_track":"https://track.example/v/)" + id + R"(","click_track":"https://track.example/c/)" +
                id + R"(","payload":{"adProvider":"pellin","asset":"https://cdn.example/ads/)" + id +
                R"(.png","action":"https://apps.example/app/id)" + std::to_string(1000000 + i) +
                R"(","action_track":"https://track.example/a/)" + id + R"(","fullscreen":true}})";
    }
    return body + "]}";
}

// A driver whose ads do nothing: the factory's own work is measured.
class QuietDriver : public PellinMarketingDriver {
public:
    // The parameters are ignored and each call allocates a new ad, so that small allocation is
    // part of the measured time.
    std::shared_ptr<IAd> CreateAd(const std::map<std::string, std::string>&) override {
        return std::make_shared<NoAdImpl>();
    }
    std::string GetAdType() const override { return "pellin"; }
    void SetTestAdsEnabled(bool) override {}
    bool AreTestAdsEnabled() override { return false; }
    void SetAgeVerified(bool) override {}
    void SetUserConsent(bool) override {}
    void SetTargetedMarketing(bool) override {}
};

class QuietNetworker : public PellinNetworker {
public:
    // Done is dropped without being called in all three requests, so no request ever completes and
    // no network wait enters the timing.
    void HttpGet(const std::string&, Done) override {}
    void HttpPost(const std::string&, const std::string&, Done) override {}
    void RedeemCode(const std::string&, const std::string&, Done) override {}
};

void BM_AdChainFromReply(benchmark::State& state) {
    const std::string body = Reply();
    AdFactory factory(std::make_shared<QuietNetworker>());
    // The name matches the "provider" value of each ad in the reply and what GetAdType returns.
    factory.RegisterProvider("pellin", std::make_shared<QuietDriver>());
    for (auto _ : state) benchmark::DoNotOptimize(factory.CreateAd(200, body));
    // Both benchmarks count the same body once per iteration, so their bytes per second compare
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_AdChainFromReply);

void BM_JsoncppParseAlone(benchmark::State& state) {
    const std::string body = Reply();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        // A new root for each pass starts the parse from an empty value, and its destruction is
        // timed as well.
        Json::Value root;
        benchmark::DoNotOptimize(reader->parse(body.data(), body.data() + body.size(), &root, nullptr));
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_JsoncppParseAlone);

} // namespace
