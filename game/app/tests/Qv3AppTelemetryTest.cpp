#include "game/app/tests/ShellTestKit.h"
#include "hostkit/clock/Clock.h"

namespace gametest {
namespace {

// A client that keeps the parameters it was given.
class KeepingClient : public ITelemetryClient {
public:
    explicit KeepingClient(std::string name) : mName(std::move(name)) {}
    const std::string& GetName() const override { return mName; }
    UnifiedTelemetryManager* GetTelemetryManager() override { return nullptr; }
    void ReportAdMetrics(TelemetryData* data) override { reports.push_back(data->mParams); }
    void SetMetricsEnabled(bool) override {}
    std::vector<std::map<std::string, std::string>> reports;

private:
    std::string mName;
};

class Qv3AppTelemetryTest : public ShellTest {
protected:
    Qv3AppTelemetryTest() {
        manager.AddProvider(std::make_unique<IronSourceAdTelemetryProvider>(&manager));
        auto halvor = std::make_unique<HalvorTelemetryClient>(&manager, app->mMetrics.get(), app->mMetricsManager.get());
        client = halvor.get();
        manager.AddClient(std::move(halvor));
        provider = manager.GetProvider("ironsource");
    }
    UnifiedTelemetryManager manager;
    HalvorTelemetryClient* client = nullptr;
    AdTelemetryProvider* provider = nullptr;
};

TEST_F(Qv3AppTelemetryTest, AFailedLoadSendsOneReportThenClearsTheErrorAndRenewsTheVisit) {
    client->SetMetricsEnabled(true);
    auto ad = provider->CreateAd("unit-7", "GameOver_Boost", "Rewarded Video", "dev");
    const std::string visit = ad->GetVisitID();
    EXPECT_EQ(visit.rfind("dev", 0), 0u);
    hostkit::clock::testing::Advance(5);
    provider->OnAdFailed(ad, "no fill");
    const auto reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Field(reports[0], "MetricsType"), "AdMetrics");
    EXPECT_EQ(Field(reports[0], "EventName"), "Failed");
    EXPECT_EQ(Field(reports[0], "Status"), "Failed-no fill");
    EXPECT_EQ(Field(reports[0], "ErrorCode"), "no fill");
    EXPECT_EQ(Field(reports[0], "VisitID"), visit);
    EXPECT_EQ(Field(reports[0], "AdUnitID"), "GameOver_Boost"); // a rewarded video reports its placement
    EXPECT_EQ(Field(reports[0], "AdTypeLoaded"), "");
    EXPECT_EQ(Field(reports[0], "AdNetwork"), "Online"); // the host network is reachable
    EXPECT_EQ(ad->GetErrorString(), "");
    EXPECT_NE(ad->GetVisitID(), visit);

    auto interstitial = provider->CreateAd("unit-9", "MainMenu", "Interstitial", "dev");
    provider->OnAdLoaded(interstitial, "pellin");
    provider->OnAdClosed(interstitial);
    const auto more = TakeReports();
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(Field(more[0], "AdUnitID"), "unit-9");
    EXPECT_EQ(Field(more[0], "Status"), "Success");
    EXPECT_EQ(Field(more[1], "EventName"), "Closed");
    EXPECT_EQ(interstitial->GetAdProvider(), "");
}

TEST_F(Qv3AppTelemetryTest, NothingIsSentUntilMetricsAreEnabledAndAMissingRecordDoesNothing) {
    auto ad = provider->CreateAd("u", "p", "Interstitial", "v");
    provider->OnAdRequest(ad);
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(provider->mLastReport->GetParamValue("State"), "Request");
    provider->OnAdOpened(nullptr);
    EXPECT_EQ(provider->mLastReport->GetParamValue("State"), "Request");
    // A failure to show without a text keeps the record's error for that report.
    client->SetMetricsEnabled(true);
    ad->SetErrorString("earlier");
    provider->OnAdFailedToShow(ad, "");
    EXPECT_EQ(provider->mLastReport->GetParamValue("Error"), "earlier");
    EXPECT_EQ(ad->GetErrorString(), "");
}

TEST_F(Qv3AppTelemetryTest, TheFirstRegisteredNameStaysAndParametersKeepTheirFirstValue) {
    auto first = std::make_unique<KeepingClient>("Other");
    KeepingClient* kept = first.get();
    manager.AddClient(std::move(first));
    manager.AddClient(std::make_unique<KeepingClient>("Other"));
    EXPECT_EQ(manager.GetClient("Other"), kept);
    EXPECT_EQ(manager.GetAllClients().size(), 2u);
    EXPECT_EQ(manager.GetProvider("none"), nullptr);
    provider->OnAdClicked(provider->CreateAd("u", "p", "Interstitial", "v"));
    ASSERT_EQ(kept->reports.size(), 1u);
    EXPECT_EQ(kept->reports[0].at("State"), "Clicked");
    TelemetryData data;
    data.AddParams("k", "first");
    data.AddParams("k", "second");
    EXPECT_EQ(data.GetParamValue("k"), "first");
    EXPECT_EQ(data.GetParamValue("missing"), "");
}

} // namespace
} // namespace gametest
