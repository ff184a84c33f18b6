// The game headless on the built content with the services SDK's real
// modules on loopback: the consent form answered through the web-view
// simulator, the restrictive default without central services and at the
// menu's time-out, a later answer replacing it, the settings flow from the
// about menu, and the metrics reports reaching the analytics module.

#include <memory>
#include <string>
#include <vector>

#include "game/menus/AboutMenu.h"
#include "game/services/AdMobController.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/pellin/tests/PellinTestKit.h"
#include "game/services/tests/ServicesPlayThrough.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "hostkit/log/Log.h"

namespace gametest {
namespace {

class ServicesGameTest : public ServicesPlayThroughTest {
protected:
    ~ServicesGameTest() override { Vilo::PellinManager::Destroy(); }

    // The marketing component the game started, replaced by one over a
    // driver that records what the game tells it from now on.
    void ListenToPellin() {
        ASSERT_NE(Vilo::PellinManager::Component(), nullptr);
        Vilo::PellinManager::InitWith({pellinDriver}, std::make_shared<pellintest::ScriptedNetworker>());
        pellinDriver->ageVerified.clear();
    }

    std::shared_ptr<pellintest::RecordingDriver> pellinDriver = std::make_shared<pellintest::RecordingDriver>("pellin");

    static Ostrel::WendrelWrapper* wrapper() { return Ostrel::WendrelWrapper::GetInstance(); }

    // The answer as the game holds it: the age, the compliance and the
    // profile's usage-sharing, targeted-marketing and internal-targeted-ads flags.
    struct Held {
        int64_t age;
        bool compliant;
        bool targetedAds;
        bool operator==(const Held&) const = default;
    };
    Held Answer() const { return {app->mPlayerAge, app->mAgeCompliant, wrapper()->mTargetedAds}; }
    void ExpectRestrictiveDefault() {
        EXPECT_TRUE(wrapper()->IsConsentDefaulted());
        EXPECT_FALSE(wrapper()->IsConsentFlowDone());
        EXPECT_EQ(Answer(), (Held{10, false, false}));
        EXPECT_TRUE(wrapper()->mUnderAge);
        EXPECT_FALSE(wrapper()->mAttAccepted || wrapper()->mUsageSharing || wrapper()->mInternalTargetedAds);
        EXPECT_FALSE(app->mAgeConfirmed.load());
    }
};

// One answer of the form: the birth month, the ads consent, what the game holds then.
struct FormCase {
    const char* birthMonth;
    bool ads;
    int64_t age;
    bool compliant;
    bool targetedAds;
};

class ServicesGameFormTest : public ServicesGameTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ServicesGameFormTest, TheFormsAnswerSetsAgeComplianceAndAdsAndLetsTheLoaderFinish) {
    const FormCase& c = GetParam();
    hostkit::log::Capture(true);
    services.WriteConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    wendrel::Wendrel& hub = wendrel::Wendrel::getInstance();
    EXPECT_TRUE(hub.centralServices() && hub.analytics() && hub.ads());
    ASSERT_NE(Form(), nullptr);
    RunFor(500);
    EXPECT_EQ(menu->mSmoothedProgress, 0.0f); // the loader waits for the answer
    ASSERT_NO_FATAL_FAILURE(AnswerForm(c.birthMonth, c.ads));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000)); // the new-player screen
    EXPECT_TRUE(wrapper()->IsConsentFlowDone());
    EXPECT_FALSE(wrapper()->IsConsentDefaulted());
    EXPECT_EQ(Answer(), (Held{c.age, c.compliant, c.targetedAds}));
    EXPECT_EQ(wrapper()->mUnderAge, c.age == 10);
    // The configurations were read, their texts (the ad network's key) never logged.
    bool loggedSize = false;
    for (const hostkit::log::Line& line : hostkit::log::Take()) {
        EXPECT_EQ(line.text.find(ServicesLoopback::kAdsKey), std::string::npos) << line.text;
        loggedSize |= line.text.find("UlqAdsIOSConfigProd.json =  ") != std::string::npos &&
                      line.text.find(" bytes") != std::string::npos;
    }
    hostkit::log::Capture(false);
    EXPECT_TRUE(loggedSize);
}

INSTANTIATE_TEST_SUITE_P(Answers, ServicesGameFormTest,
                         ::testing::Values(FormCase{"1990-01", true, 40, true, true},
                                           FormCase{"2020-01", true, 10, false, false},
                                           FormCase{"1990-01", false, 40, true, false}));

TEST_F(ServicesGameTest, ASettingsFlowFromTheAboutMenuChangesTheAnswerButNotTheCompliance) {
    services.WriteConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_NO_FATAL_FAILURE(AnswerForm("1990-01", true));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000));
    ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    Vilo::Profile* profile = app->mProfile;
    profile->mPartnerMarketing = true;
    profile->mUsageSharing = profile->mPublisherMarketing = false;

    app->DoAboutMenu();
    auto* about = static_cast<Vilo::AboutMenu*>(Slot(19));
    ASSERT_TRUE(RunUntil([&] { return Settled(about); }, 5000));
    ASSERT_TRUE(about->mPartnerAdsLink->mVisible); // shown to an age-compliant player
    Tap(about->mPartnerAdsLink);
    ASSERT_NO_FATAL_FAILURE(AnswerForm("2015-06", false));
    ASSERT_TRUE(RunUntil([&] { return app->mPlayerAge == 10; }, 5000));
    // Targeted marketing follows the ads answer; the other two follow the
    // analytics module's custom properties (both on by its defaults).
    EXPECT_FALSE(profile->mPartnerMarketing);
    EXPECT_TRUE(profile->mUsageSharing);
    EXPECT_TRUE(profile->mPublisherMarketing);
    EXPECT_TRUE(app->mAgeCompliant); // fixed by the first answer of the process
}

TEST_F(ServicesGameTest, WithoutConfigurationsTheRestrictiveDefaultLetsTheGameGoOn) {
    ServicesLoopback::RemoveConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    wendrel::Wendrel& hub = wendrel::Wendrel::getInstance();
    EXPECT_FALSE(hub.centralServices() || hub.analytics() || hub.ads());
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000));
    ExpectRestrictiveDefault();
    EXPECT_EQ(services.Records("main").size(), 0u);
}

TEST_F(ServicesGameTest, AnUnansweredFormGivesTheDefaultExactlyAtTheTimeOutAndALaterAnswerReplacesIt) {
    services.WriteConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_NE(Form(), nullptr); // shown, never answered
    ASSERT_TRUE(menu->mConsentWaitStarted);
    const uint64_t deadline = menu->mConsentWaitStartMs + 10000;
    ASSERT_TRUE(RunUntil([&] { return hostkit::clock::MonotonicMs() + 20 >= deadline; }, 20000));
    EXPECT_FALSE(wrapper()->IsConsentDefaulted());
    EXPECT_EQ(menu->mSmoothedProgress, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return wrapper()->IsConsentDefaulted(); }, 1000));
    EXPECT_GE(hostkit::clock::MonotonicMs(), deadline);
    EXPECT_LE(hostkit::clock::MonotonicMs(), deadline + 50);
    ExpectRestrictiveDefault();
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000));
    ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    ASSERT_TRUE(app->mAdController);
    EXPECT_FALSE(app->mAdController->mAgeVerified);
    ASSERT_NO_FATAL_FAILURE(ListenToPellin());

    ASSERT_NO_FATAL_FAILURE(AnswerForm("1990-01", true)); // the player answers at last
    ASSERT_TRUE(RunUntil([&] { return wrapper()->IsConsentFlowDone(); }, 5000));
    EXPECT_EQ(Answer(), (Held{40, true, true}));
    EXPECT_TRUE(app->mProfile->mPartnerMarketing);
    EXPECT_TRUE(app->mAdController->mAgeVerified);
    EXPECT_EQ(pellinDriver->ageVerified, std::vector<bool>{true});
}

TEST_F(ServicesGameTest, MetricsReportsReachTheAnalyticsModuleAsEvents) {
    services.WriteConfigs(roots, {{"disabled", {{"consent", true}}}}); // the switched-off module answers at once
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    EXPECT_TRUE(wrapper()->IsConsentFlowDone());
    EXPECT_FALSE(wrapper()->IsConsentDefaulted());
    EXPECT_EQ(app->mPlayerAge, 40);
    app->mMetricsEnabled = true;                      // the player shares usage
    app->mMetricsManager->SetDefaultThrottle(1.0);    // every report is sampled
    app->mMetrics->ReportSessionStart(true);
    const auto arrived = [&] {
        for (const nlohmann::json& record : services.Records("main"))
            if (record.value("n", "") == "SessionStart") return true;
        return false;
    };
    // The analytics module submits on its heartbeat.
    hostkit::clock::testing::Advance(30000);
    ASSERT_TRUE(RunUntil(arrived, 30000));
}

} // namespace
} // namespace gametest
