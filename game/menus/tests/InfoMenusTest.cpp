/*
 * Builds the about and legal menus on the shell fixture and checks that their links, labels and
 * hidden checkbox agree with the profile's usage-sharing flag and with the settings. A test sets
 * the profile, the app or an override first, then constructs the menu, since some of what a menu
 * shows is settled as it is made. Later changes reach a label through an explicit refresh, an
 * update or the menu's opening. The text map and the settings overrides are shared state that
 * outlasts a single test.
 */
#include "game/app/tests/ShellTestKit.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/CreditsMenu.h"
#include "game/menus/LegalMenu.h"
#include "game/ui/Qv3Checkbox.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "game/ui/UsageSharingDialog.h"
#include "hostkit/settings/SettingsJson.h"

#include <nlohmann/json.hpp>

namespace gametest {
namespace {

class InfoMenusTest : public ShellTest {
protected:
    InfoMenusTest() {
        // The map is static, so these writes also put back the key that one of the tests erases,
        // before the next test starts.
        Qv3App::englishInfo_map["UsageSharingParentButtonText"] = "Share Usage";
        Qv3App::englishInfo_map["UsageSharingButton1Text"] = "ON";
        Qv3App::englishInfo_map["UsageSharingButton2Text"] = "OFF";
    }
    ~InfoMenusTest() override { hostkit::settings::Override("locale.country", std::string()); }
};

TEST_F(InfoMenusTest, TheUsageSharingLinkShowsTheChoiceAndFollowsTheRefresh) {
    profile.mUsageSharing = true;
    AboutMenu about;
    EXPECT_EQ(about.mUsageSharingLink->mLabel, L"Share Usage : ON");
    profile.mUsageSharing = false;
    about.UpdateUsageSharingButtons();
    EXPECT_EQ(about.mUsageSharingLink->mLabel, L"Share Usage : OFF");
    // A key missing from the text map reads as empty.
    Qv3App::englishInfo_map.erase("UsageSharingParentButtonText");
    about.UpdateUsageSharingButtons();
    EXPECT_EQ(about.mUsageSharingLink->mLabel, L" : OFF");
}

// The menu is made while loading, before the player's choice is known; when
// it opens, its link and the usage-sharing dialog it opens read the one
// stored choice.
TEST_F(InfoMenusTest, OnItsFirstOpeningTheUsageSharingLinkAndItsDialogReadTheStoredChoice) {
    for (const bool sharing : {true, false}) {
        SCOPED_TRACE(sharing);
        // The menu is made under the opposite choice, so a label or checkbox that kept its value
        // from construction would fail the checks after opening.
        profile.mUsageSharing = !sharing;
        AboutMenu about;
        profile.mUsageSharing = sharing; // the profile loaded, the consent answered
        about.InterfaceStateChanged(14); // opened
        EXPECT_EQ(about.mUsageSharingLink->mLabel, sharing ? L"Share Usage : ON" : L"Share Usage : OFF");
        EXPECT_EQ(about.mUsageSharingCheckbox->IsChecked(), sharing);
        about.ButtonDepress(about.mUsageSharingLink->mId);
        auto* dialog = dynamic_cast<UsageSharingDialog*>(app->GetDialog(52));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->mButton1->mChosen, sharing) << "ON shown as the answer in force";
        EXPECT_EQ(dialog->mButton2->mChosen, !sharing);
        app->KillDialog(52);
        // The killed dialog is cleared away before the next pass, so looking up 52 again finds the
        // dialog that pass opened.
        app->ProcessSafeDeleteList();
    }
}

TEST_F(InfoMenusTest, MarketingLinksShowOnlyOnceTheAgeIsConfirmedAndTheImprintOnlyInGermany) {
    struct Case {
        bool ageCompliant;
        std::string country;
        bool marketingShown, imprintShown;
    };
    // Austria with the age confirmed separates the two rules: the marketing links show, but the
    // imprint stays hidden as it does outside Germany.
    const Case cases[] = {{false, "", false, false}, {true, "DE", true, true}, {true, "AT", true, false}};
    for (const Case& c : cases) {
        app->mAgeCompliant = c.ageCompliant;
        hostkit::settings::Override("locale.country", c.country);
        AboutMenu about;
        EXPECT_EQ(about.mPartnerAdsLink->mVisible, c.marketingShown) << c.country;
        EXPECT_EQ(about.mQoMarketingLink->mVisible, c.marketingShown) << c.country;
        EXPECT_EQ(about.mImprintLink->mVisible, c.imprintShown) << c.country;
    }
}

TEST_F(InfoMenusTest, LinksLeaveOnlyAfterTheWarningWithTheSettingsAddresses) {
    // Set before the menu is made and pressed, so the pending address can be matched to this
    // setting. The override is written again at the end because it would otherwise carry over into
    // later tests.
    hostkit::settings::Override("links.privacyUrl", std::string("https://example.org/p"));
    AboutMenu about;
    about.ButtonDepress(AboutMenu::LINK_PRIVACY);
    EXPECT_EQ(app->mPendingURL, "https://example.org/p");
    ASSERT_NE(Open(51), nullptr); // asked first
    app->KillDialog(51);
    LegalMenu legal;
    legal.ButtonDepress(1);
    EXPECT_EQ(app->mPendingURL, "https://www.tandrel.example/terms");
    hostkit::settings::Override("links.privacyUrl", std::string());
}

TEST_F(InfoMenusTest, TheHiddenCheckboxChangesAndWritesOnlyADifferentChoice) {
    profile.mUsageSharing = true;
    AboutMenu about;
    EXPECT_TRUE(about.mUsageSharingCheckbox->IsChecked());
    // Reporting the choice already stored leaves the profile as it is; the opposite one below must
    // reach the profile, the metrics flag, the more-games manager and the checkbox together.
    about.CheckboxChecked(2, true);
    EXPECT_TRUE(profile.mUsageSharing);
    about.CheckboxChecked(2, false);
    EXPECT_FALSE(profile.mUsageSharing);
    EXPECT_FALSE(app->mMetricsEnabled);
    EXPECT_FALSE(app->mMoreGamesManager->mUsageSharing);
    EXPECT_FALSE(about.mUsageSharingCheckbox->IsChecked());
    // Neither screen shows the checkbox.
    for (Widget* child : about.mChildren) EXPECT_NE(child, about.mUsageSharingCheckbox.get());
}

TEST_F(InfoMenusTest, TheLegalLabelFollowsTheFlagEachUpdate) {
    profile.mUsageSharing = true;
    LegalMenu legal;
    // Linking the assets gives the bare caption; the state after the colon appears with the first
    // update, which then follows the flag without a refresh call.
    legal.LinkUpAssets();
    EXPECT_EQ(legal.mUsageSharingButton->mLabel, L"Share Usage");
    legal.Update();
    EXPECT_EQ(legal.mUsageSharingButton->mLabel, L"Share Usage : ON");
    profile.mUsageSharing = false;
    legal.Update();
    EXPECT_EQ(legal.mUsageSharingButton->mLabel, L"Share Usage : OFF");
    legal.Show();
    EXPECT_TRUE(legal.mVisible);
}

TEST_F(InfoMenusTest, EachShowRestartsTheAboutRollAtItsStartPoint) {
    AboutMenu about;
    about.Show();
    // The view's offset is the scroll point negated: an offset of -2000 stands for a roll scrolled
    // on by 2000.
    EXPECT_EQ(static_cast<int>(-about.mCreditsView->mOffset.y), CREDITSMENU_SCROLL_START_INITIAL);
    about.mCreditsView->mOffset.y = -2000;
    about.Hide();
    about.Show();
    EXPECT_EQ(static_cast<int>(-about.mCreditsView->mOffset.y), CREDITSMENU_SCROLL_START_INITIAL);
    EXPECT_EQ(about.mCredits->mUpdateCount, 0);
}

} // namespace
} // namespace gametest
