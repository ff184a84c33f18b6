// The player's privacy choices followed from the screen where they are made
// to what the SDKs are told and what is stored, with the services on where
// the privacy law of the region applies: the targeted-ads question (on the
// consent form at the first start, later through the about menu's settings
// flow), usage sharing and the publisher's marketing (the game's dialogs).
// Each choice is made off and then on; each time, at that start and at the
// next one on the same data folder, every SDK and every stored value carries
// the choice as made.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "game/app/Qv3App.h"
#include "game/menus/AboutMenu.h"
#include "game/player/Profile.h"
#include "game/services/tests/ServicesPlayThrough.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"

namespace gametest {
namespace {

class ConsentChoicesPlayTest;

// One choice: how the player makes it, and where it must show.
struct Choice {
    const char* name;
    void (ConsentChoicesPlayTest::*make)(bool on);
    void (ConsentChoicesPlayTest::*expect)(bool on);
};

void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }

class ConsentChoicesPlayTest : public ServicesPlayThroughTest, public ::testing::WithParamInterface<Choice> {
public:
    ConsentChoicesPlayTest() { PresentOnceASecond(); } // no frame is read

    // The first start to the main menu: the form answered (born in January
    // 1990, the ads question as given), the new player named.
    void FirstStart(bool ads) {
        ASSERT_NO_FATAL_FAILURE(AnswerForm("1990-01", ads));
        ASSERT_TRUE(ConsentFlowDone());
        ASSERT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 9; }, 30000));
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    }

    // At the first start on the form; later the about menu's "Third Party
    // Targeted Ads" opens the settings flow, which asks the ads question alone.
    void AnswerAdsQuestion(bool on) {
        if (!FlowDone()) {
            ASSERT_NO_FATAL_FAILURE(FirstStart(on));
        } else {
            app->DoAboutMenu();
            auto* about = static_cast<Vilo::AboutMenu*>(Slot(19));
            ASSERT_TRUE(RunServedUntil([&] { return Settled(about); }, 5000));
            Tap(about->mPartnerAdsLink);
            std::vector<std::string> asked;
            ASSERT_NO_FATAL_FAILURE(AnswerForm("1990-01", on, &asked));
            EXPECT_EQ(asked, std::vector<std::string>{"ads_consent"});
            app->DoMainMenu(false);
        }
        ASSERT_TRUE(ConsentFlowDone());
    }
    void ExpectAds(bool on) {
        const PersonalisedAds told = AwaitToldOfPersonalisedAds();
        EXPECT_TRUE(AllAre(told.firebase, std::string(on ? "YES" : "NO")));
        EXPECT_TRUE(AllAre(told.consent, on));
        EXPECT_EQ(app->mProfile->mPartnerMarketing, on);
        EXPECT_EQ(Ostrel::WendrelWrapper::GetInstance()->mTargetedAds, on);
    }

    // The usage-sharing dialog of the about menu, answered.
    void ChooseUsageSharing(bool on) {
        app->DoUsageShareDialog();
        app->DialogButtonDepress(52, on ? 1000 : 1001);
    }
    void ExpectUsageSharing(bool on) {
        EXPECT_EQ(Stored("usageSharing"), on ? "true" : "false");
        EXPECT_EQ(AnalyticsProperty("usageSharing"), on);
        EXPECT_EQ(app->mProfile->mUsageSharing, on);
        EXPECT_EQ(app->mMetricsEnabled, on);
    }

    // The publisher's marketing dialog, answered.
    void ChoosePublisherMarketing(bool on) {
        app->DoQoPlayerMarketingDialog();
        app->DialogButtonDepress(79, on ? 1000 : 1001);
    }
    void ExpectPublisherMarketing(bool on) {
        EXPECT_EQ(Stored("internalTargetedAds"), on ? "true" : "false");
        EXPECT_EQ(AnalyticsProperty("internalTargetedAds"), on);
        EXPECT_EQ(app->mProfile->mPublisherMarketing, on);
    }

private:
    static std::string Stored(const std::string& key) {
        const std::optional<hostkit::prefs::Value> value = hostkit::prefs::Open("standard")->Get(key);
        const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
        return text ? *text : "(none)";
    }
    static bool AnalyticsProperty(const std::string& key) {
        return Ostrel::WendrelWrapper::GetInstance()->GetCustomProperty(key);
    }
};

TEST_P(ConsentChoicesPlayTest, EachAnswerHoldsForEverySdkAndStoredValueAtItsStartAndTheNext) {
    const Choice& choice = GetParam();
    services.WriteConfigs(roots);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    if (choice.make != &ConsentChoicesPlayTest::AnswerAdsQuestion) {
        ASSERT_NO_FATAL_FAILURE(FirstStart(true));
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        hostkit::record::Clear(); // what is told from the choice on
        ASSERT_NO_FATAL_FAILURE((this->*choice.make)(on));
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        {
            SCOPED_TRACE("this start");
            ASSERT_NO_FATAL_FAILURE((this->*choice.expect)(on));
        }
        ASSERT_NO_FATAL_FAILURE(Restart());
        ASSERT_TRUE(ConsentFlowDone());
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        {
            SCOPED_TRACE("the next start");
            ASSERT_NO_FATAL_FAILURE((this->*choice.expect)(on));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ConsentChoicesPlayTest,
    ::testing::Values(
        Choice{"TargetedAds", &ConsentChoicesPlayTest::AnswerAdsQuestion, &ConsentChoicesPlayTest::ExpectAds},
        Choice{"UsageSharing", &ConsentChoicesPlayTest::ChooseUsageSharing, &ConsentChoicesPlayTest::ExpectUsageSharing},
        Choice{"PublisherMarketing", &ConsentChoicesPlayTest::ChoosePublisherMarketing,
               &ConsentChoicesPlayTest::ExpectPublisherMarketing}),
    [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

} // namespace
} // namespace gametest
