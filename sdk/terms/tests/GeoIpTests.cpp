#include "Fixtures.h"
#include "HTTP/TermsMaxmind.h"

#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/GeoIp.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace terms {
namespace {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

using fixtures::Json;

TEST(CountryRulesTest, ConversionTable) {
    struct Case {
        std::optional<std::string> code;
        std::optional<std::string> country;
        int64_t age;
        bool eu, advisory, imprint;
    };
    const Case cases[] = {
        {"DE", "DE", 16, true, false, true},   {"CN", "CN", 16, false, true, false},
        {"KR", "KR", 18, false, false, false}, {"RU", "RU", 14, false, false, false},
        {"US", "US", 13, false, false, false}, {"JP", "JP", 13, false, false, false},
        {"GB", "GB", 16, true, false, false},  {"CH", "CH", 16, true, false, false},
        {"NO", "NO", 16, true, false, false},  {"TR", "TR", 16, true, false, false},
        {"XK", "XK", 16, true, false, false},  {"ID", "ID", 16, true, false, false},
        {"BR", "BR", 16, true, false, false},  {"AU", "AU", 13, false, false, false},
        // Codes are normalised to two upper-case letters first.
        {"de", "DE", 16, true, false, true},   {"kr", "KR", 18, false, false, false},
        {"", std::nullopt, 13, false, false, false},   {"E", std::nullopt, 13, false, false, false},
        {"D3", std::nullopt, 13, false, false, false}, {"TRX", std::nullopt, 13, false, false, false},
        {"T,", std::nullopt, 13, false, false, false}, {std::nullopt, std::nullopt, 13, false, false, false},
    };
    for (const Case& c : cases) {
        MaxmindServerData reply;
        reply.iso_code = c.code;
        auto data = reply.asTermsData();
        const std::string name = c.code.value_or("<none>");
        EXPECT_EQ(data->countryCode, c.country) << name;
        EXPECT_EQ(data->ageRequired, (hostkit::Number{'q', c.age, 0.0})) << name;
        EXPECT_EQ(data->euDialogText, c.eu) << name;
        EXPECT_EQ(data->shouldDisplayChinaAdvisory, (hostkit::Number{'B', c.advisory ? 1 : 0, 0.0})) << name;
        EXPECT_EQ(data->displayImpressum, c.imprint) << name;
        // The rest keeps the record's defaults.
        EXPECT_TRUE(data->requiresTermsAccept && data->realNameSensitive) << name;
        EXPECT_FALSE(data->termsOfService || data->privacyPolicy || data->fromDeviceRegion) << name;
    }
}

class GeoIpTest : public hostkit::testing::HostTest {
protected:
    GeoIpTest() : server(LoopbackServer::Scheme::Https) {
        hostkit::settings::Override("terms.geoIpServiceHost", "127.0.0.1:" + std::to_string(server.Port()));
        hostkit::settings::Override("terms.geoIpAccountId", "123456");
        hostkit::settings::Override("terms.geoIpLicenceKey", "AbCdEfGhIjKl");
        hostkit::settings::Override("locale.id", "fr_FR");
        hostkit::log::Capture(true);
    }

    std::unique_ptr<TermsMaxmind> Lookup() {
        return std::make_unique<TermsMaxmind>(recorder, DataStore::initWithStoreID(std::nullopt), false, 3,
                                              hostkit::net::Headers{{"Accept-Language", "fr"}});
    }
    bool Wait(int reports) {
        return hostkit::runloop::testing::RunUntil([&] { return recorder->count() >= reports; }, 60000);
    }

    LoopbackServer server;
    std::shared_ptr<fixtures::DownloadReports> recorder = std::make_shared<fixtures::DownloadReports>();
    static constexpr const char* kPath = "/geoip/v2.1/country/me";
};

TEST_F(GeoIpTest, RequestAndReply) {
    server.Route("GET", kPath,
                 Json(R"({"country":{"iso_code":"KR","geoname_id":1835841,"confidence":99}})", 200,
                      "application/vnd.maxmind.com-country+json; charset=UTF-8; version=2.1"));
    auto lookup = Lookup();
    EXPECT_FALSE(lookup->isDownloading());
    lookup->downloadLatestTerms();
    EXPECT_TRUE(lookup->isDownloading());
    EXPECT_EQ(recorder->count(), 0); // never inside the call
    ASSERT_TRUE(Wait(1));
    ASSERT_EQ(recorder->updates.size(), 1u);
    EXPECT_EQ(recorder->updates[0]->countryCode, "KR");
    EXPECT_EQ(recorder->updates[0]->ageRequired->AsInt(), 18);
    EXPECT_FALSE(recorder->updates[0]->fromDeviceRegion);
    EXPECT_FALSE(lookup->isDownloading());

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, kPath);
    EXPECT_EQ(requests[0].Header("Accept"), "application/json");
    EXPECT_EQ(requests[0].Header("Authorization"), "Basic MTIzNDU2OkFiQ2RFZkdoSWpLbA==");
    EXPECT_EQ(requests[0].Header("Accept-Language"), ""); // the facade's header is never sent
    for (const auto& line : hostkit::log::Take())
        EXPECT_EQ(line.text.find("AbCdEfGhIjKl"), std::string::npos) << line.text;
}

TEST_F(GeoIpTest, NotModifiedReusesTheStoredReply) {
    Reply first = Json(R"({"country":{"iso_code":"DE"}})");
    first.headers = {{"ETag", "\"geo1\""}};
    server.Route("GET", kPath, std::vector<Reply>{first, Json("", 304)});
    auto lookup = Lookup();
    lookup->downloadLatestTerms();
    ASSERT_TRUE(Wait(1));
    lookup->downloadLatestTerms();
    ASSERT_TRUE(Wait(2));
    ASSERT_EQ(recorder->updates.size(), 2u);
    EXPECT_EQ(recorder->updates[1]->countryCode, "DE");
    EXPECT_TRUE(recorder->updates[1]->displayImpressum);
    EXPECT_EQ(server.Requests().at(1).Header("If-None-Match"), "\"geo1\"");

    lookup->clearHTTPCacheData();
    lookup->downloadLatestTerms();
    ASSERT_TRUE(Wait(3));
    EXPECT_EQ(server.Requests().at(2).Header("If-None-Match"), "");
}

TEST_F(GeoIpTest, AReplyWithoutIsoCodeIsStillAnUpdate) {
    server.Route("GET", kPath, Json(R"({"country":{"geoname_id":2921044}})"));
    auto lookup = Lookup();
    lookup->downloadLatestTerms();
    ASSERT_TRUE(Wait(1));
    ASSERT_EQ(recorder->updates.size(), 1u);
    EXPECT_FALSE(recorder->updates[0]->countryCode);
    EXPECT_EQ(recorder->updates[0]->ageRequired->AsInt(), 13);
}

TEST_F(GeoIpTest, FailuresFallBackToTheDeviceRegionMarked) {
    const Reply failures[] = {
        Json("{}", 500),
        Json("not json"),
        Json("[1,2]"),
        Json(std::string(TermsMaxmind::kMaxReplyBytes + 10, ' ') + "{}"),
    };
    int expected = 0;
    for (const Reply& failure : failures) {
        server.Route("GET", kPath, failure);
        auto lookup = Lookup();
        lookup->downloadLatestTerms();
        ASSERT_TRUE(Wait(++expected));
        ASSERT_EQ(recorder->updates.size(), static_cast<size_t>(expected)) << failure.body.substr(0, 20);
        EXPECT_EQ(recorder->updates.back()->countryCode, "FR");
        EXPECT_TRUE(recorder->updates.back()->euDialogText);
        EXPECT_TRUE(recorder->updates.back()->fromDeviceRegion);
    }
    EXPECT_EQ(recorder->failures, 0);

    hostkit::settings::Override("locale.id", "en");
    auto lookup = Lookup();
    lookup->downloadLatestTerms();
    ASSERT_TRUE(Wait(expected + 1));
    EXPECT_EQ(recorder->failures, 1);
}

TEST_F(GeoIpTest, CancelledAndAbandonedRequestsStaySilent) {
    Reply held = Json(R"({"country":{"iso_code":"DE"}})");
    held.hold = true;
    server.Route("GET", kPath, held);
    auto lookup = Lookup();
    lookup->downloadLatestTerms();
    lookup->downloadLatestTerms(); // each call sends its own request
    EXPECT_TRUE(lookup->isDownloading());
    lookup->cancelAllOutstandingRequests();
    EXPECT_FALSE(lookup->isDownloading());

    lookup->downloadLatestTerms();
    // The held reply never comes: the run loop need not wait for it before moving the clock.
    hostkit::settings::Override("runloop.settleMs", 200);
    hostkit::runloop::testing::RunFor(TermsMaxmind::kAbandonAfterMs + 1000);
    EXPECT_FALSE(lookup->isDownloading());
    server.Release();
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(recorder->count(), 0);
}

TEST_F(GeoIpTest, SimulatedServiceChecksTheCredential) {
    hostkit::testing::geoip::Route(server, "123456", "AbCdEfGhIjKl");
    hostkit::settings::Override("sim.geoip.country", "JP");
    auto lookup = Lookup();
    lookup->downloadLatestTerms();
    ASSERT_TRUE(Wait(1));
    lookup->downloadLatestTerms(); // revalidated: 304, the stored reply
    ASSERT_TRUE(Wait(2));
    for (const auto& update : recorder->updates) {
        EXPECT_EQ(update->countryCode, "JP");
        EXPECT_FALSE(update->fromDeviceRegion);
    }
    EXPECT_EQ(server.Requests().size(), 2u);

    // A wrong licence key is refused: the device's region stands in, marked.
    hostkit::settings::Override("terms.geoIpLicenceKey", "wrong");
    auto refused = Lookup();
    refused->downloadLatestTerms();
    ASSERT_TRUE(Wait(3));
    EXPECT_EQ(recorder->updates.back()->countryCode, "FR");
    EXPECT_TRUE(recorder->updates.back()->fromDeviceRegion);
}

} // namespace
} // namespace terms
