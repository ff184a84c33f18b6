// ironSource marketing ads: the manager's telemetry record per ad, its hooks,
// the ad over the ads facade, the ads module's interstitial events reaching
// the record, and the ad served by the marketing server through the
// manager's set-up.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/app/Qv3AppTelemetry.h"
#include "game/services/pellin/CommonPellinDriver.h"
#include "game/services/pellin/PellinLog.h"
#include "game/services/pellin/PellinIronSourceNativeAdManager.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/pellin/tests/PellinTestKit.h"
#include "game/services/tests/AdsTestKit.h"

namespace adstest {
namespace {

using Tandrel::ServicePlatform::IAd;
using Tandrel::ServicePlatform::IronSourceAd;
using Tandrel::ServicePlatform::MarketingNullAd;
using Tandrel::ServicePlatform::PellinIronSourceNativeAdManager;
using Params = std::map<std::string, std::string>;

constexpr const char* kInterstitial = "interstitial";

class IronSourceAdTest : public AdsTest {
protected:
    ~IronSourceAdTest() override {
        Vilo::PellinManager::Destroy();
        Tandrel::ServicePlatform::PellinLog::SetLogLevel(Tandrel::ServicePlatform::kLogWarn); // the set-up's level goes
    }

    std::shared_ptr<PellinIronSourceNativeAdManager> MakeManager() {
        return std::make_shared<PellinIronSourceNativeAdManager>("0a1b2c3d", true, true, &telemetry, "device-");
    }
    static Params AdParams(const std::string& id) {
        return {{"adProvider", "ironsource"}, {"adUnit", "unit-" + id}, {"adPlacement", "MainMenu"}, {"id", id}};
    }
    // The last telemetry report's value, "<none>" before any.
    std::string Reported(const std::string& key) const {
        return telemetry.mLastReport ? telemetry.mLastReport->GetParamValue(key) : "<none>";
    }

    Vilo::IronSourceAdTelemetryProvider telemetry{nullptr};
};

TEST_F(IronSourceAdTest, EachAdReplacesTheRecordAndIncompleteParametersGetTheNullAd) {
    auto manager = MakeManager();
    std::shared_ptr<IAd> ad = manager->CreateAd(AdParams("A1"));
    EXPECT_TRUE(dynamic_cast<IronSourceAd*>(ad.get()));
    ASSERT_TRUE(manager->CurrentRecord());
    // Telemetry names the type with a capital I; the facade is asked for "interstitial".
    EXPECT_EQ(Reported("State"), "Request");
    EXPECT_EQ(Reported("AdType"), "Interstitial");
    EXPECT_EQ(Reported("AdUnitID"), "unit-A1");
    EXPECT_EQ(Reported("PlacementName"), "MainMenu");
    EXPECT_EQ(Reported("PellinID"), "A1");
    EXPECT_EQ(Reported("VisitID").rfind("device-", 0), 0u);

    const std::shared_ptr<Vilo::TelemetryAd> first = manager->CurrentRecord();
    for (const char* missing : {"adUnit", "adPlacement", "id"}) {
        Params params = AdParams("A2");
        params.erase(missing);
        telemetry.mLastReport.reset();
        std::shared_ptr<IAd> none = manager->CreateAd(params);
        EXPECT_TRUE(dynamic_cast<MarketingNullAd*>(none.get())) << missing;
        EXPECT_EQ(manager->CurrentRecord(), first) << missing;
        EXPECT_FALSE(telemetry.mLastReport) << missing;
    }
    manager->CreateAd(AdParams("A2"));
    EXPECT_NE(manager->CurrentRecord(), first);
    PellinIronSourceNativeAdManager::OnNotifyAdOpenedHook();
    EXPECT_EQ(Reported("PellinID"), "A2"); // the hooks report on the ad made last

    // The flags are accepted and change nothing; test ads are never on.
    manager->SetTestAdsEnabled(true);
    EXPECT_FALSE(manager->AreTestAdsEnabled());
}

TEST_F(IronSourceAdTest, HooksPrintTheirNameAndReportOnlyWithALiveManagersRecord) {
    struct Case {
        const char* hook;
        void (*call)();
        const char* state;
        const char* error;
    };
    const Case cases[] = {
        {"OnNotifyAdLoadedHook", &PellinIronSourceNativeAdManager::OnNotifyAdLoadedHook, "Loaded", ""},
        {"OnNotifyAdOpenedHook", &PellinIronSourceNativeAdManager::OnNotifyAdOpenedHook, "Opened", ""},
        {"OnNotifyAdClosedHook", &PellinIronSourceNativeAdManager::OnNotifyAdClosedHook, "Closed", ""},
        {"OnNotifyAdFailedHook", [] { PellinIronSourceNativeAdManager::OnNotifyAdFailedHook("no fill"); }, "Failed",
         "no fill"},
    };
    // Printed whatever happens next; reported only in the middle stage.
    enum class Stage { NoAdYet, WithAnAd, ManagerGone };
    auto manager = MakeManager();
    for (Stage stage : {Stage::NoAdYet, Stage::WithAnAd, Stage::ManagerGone}) {
        if (stage == Stage::WithAnAd) manager->CreateAd(AdParams("A1"));
        if (stage == Stage::ManagerGone) manager.reset();
        for (const Case& c : cases) {
            telemetry.mLastReport.reset();
            hostkit::log::Take();
            c.call();
            EXPECT_EQ(LogLinesWith(std::string("PellinIronSourceNativeAdManager::") + c.hook + "() called"), 1);
            if (stage != Stage::WithAnAd) {
                EXPECT_FALSE(telemetry.mLastReport) << c.hook;
                continue;
            }
            EXPECT_EQ(Reported("State"), c.state);
            EXPECT_EQ(Reported("Error"), c.error);
        }
    }
}

TEST_F(IronSourceAdTest, TheAdLoadsAndShowsTheStandardInterstitialAndNeverCallsBack) {
    auto manager = MakeManager();
    std::shared_ptr<IAd> ad = manager->CreateAd(AdParams("A1"));
    int calledBack = 0;
    module->calls.clear();
    ad->LoadAd([&](bool) { ++calledBack; });
    EXPECT_EQ(module->Calls("load"), (std::vector<std::string>{"load interstitial DefaultInterstitial"}));
    EXPECT_FALSE(ad->IsAdLoaded());
    module->loaded.insert("interstitial DefaultInterstitial");
    EXPECT_TRUE(ad->IsAdLoaded());
    // false even though the facade shows the interstitial
    EXPECT_FALSE(ad->Show([&] { ++calledBack; }, [&] { ++calledBack; }));
    EXPECT_EQ(module->Calls("show"), (std::vector<std::string>{"show interstitial DefaultInterstitial"}));
    EXPECT_EQ(calledBack, 0);

    // Without an ads module nothing is asked and nothing is loaded.
    ads().SetModuleSource(nullptr);
    module->calls.clear();
    ad->LoadAd([&](bool) { ++calledBack; });
    EXPECT_FALSE(ad->Show(nullptr, nullptr));
    EXPECT_FALSE(ad->IsAdLoaded());
    EXPECT_TRUE(module->calls.empty());
    EXPECT_EQ(calledBack, 0);
}

TEST_F(IronSourceAdTest, TheAdsModulesInterstitialEventsReachTheRecord) {
    auto manager = MakeManager();
    manager->CreateAd(AdParams("A1"));
    struct Case {
        const char* status;
        const char* error;
        const char* state;
    };
    const Case cases[] = {
        {"loadFinished", nullptr, "Loaded"},
        {"showStarted", nullptr, "Opened"},
        {"showFinished", nullptr, "Closed"},
        {"loadFinished", "no fill", "Failed"},
        {"loadStarted", "init", "Failed"},
        {"showStarted", "refused", "Failed"}, // a refused show is a failure, never a close
    };
    for (const Case& c : cases) {
        telemetry.mLastReport.reset();
        module->Event(kInterstitial, c.status, c.error);
        EXPECT_EQ(Reported("State"), c.state) << c.status << (c.error ? c.error : "");
        EXPECT_EQ(Reported("Error"), c.error ? c.error : "") << c.status;
        EXPECT_EQ(Reported("PellinID"), "A1");
    }
    // Rewarded videos have a record of their own.
    telemetry.mLastReport.reset();
    module->Event("rewardedInterstitial", "loadFinished");
    EXPECT_FALSE(telemetry.mLastReport);
}

// The manager's set-up registers the ironSource ads: the marketing server's
// answer naming them is served by the ads module's interstitial.
TEST_F(IronSourceAdTest, TheServersIronSourceAnswerIsTheAdsModulesInterstitial) {
    pellintest::IronSourceMarketingServer marketing;
    Vilo::PellinManager::Init("0a1b2c3d", true, true, &telemetry, "device-");
    module->calls.clear();
    Vilo::PellinManager::Request(nullptr, nullptr);
    ASSERT_TRUE(hostkit::runloop::testing::RunUntil([&] { return !module->Calls("load").empty(); }, 10000));
    EXPECT_EQ(Reported("PellinID"), "A2");
    EXPECT_FALSE(Vilo::PellinManager::Ready());
    module->loaded.insert("interstitial DefaultInterstitial");
    EXPECT_TRUE(Vilo::PellinManager::Ready());

    // Shown without a word back: the manager is held until the close has
    // come through the ads listener and the ad controller dismissed it.
    static int sShown = 0;
    Vilo::PellinManager::Show([](int) { ++sShown; });
    EXPECT_EQ(module->Calls("show"), (std::vector<std::string>{"show interstitial DefaultInterstitial"}));
    EXPECT_FALSE(Vilo::PellinManager::Ready());
    module->Event(kInterstitial, "showStarted");
    module->Event(kInterstitial, "showFinished");
    EXPECT_EQ(Reported("State"), "Closed");
    EXPECT_EQ(sShown, 0);
    Vilo::PellinManager::Dismiss();
    EXPECT_TRUE(Vilo::PellinManager::Ready());
}

} // namespace
} // namespace adstest
