/*
 * Opens the help panel as the application would, presses its buttons and reads the result from the
 * profile's cleared tutorial flags and the application's interface state. The fixture registers
 * the panel in slot 18, and its Open helper sets the mode, then the dialog state, then slides the
 * panel in. Two tests need no open panel: one reads the static page tables, the other steps a
 * single page through its timed demonstration.
 */
#include "game/board/LayoutConstants.h"
#include "game/menus/OptionsHelpContainer.h"
#include "game/player/Profile.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class HelpDialogTest : public GameAppTest {
protected:
    HelpDialogTest() {
        BindFont(FONT_HUGE);
        BindFont(FONT_DIALOG);
        BindFont(FONT_SUBHEADER);
        app->mProfile = &profile;
        // This flag is static and outlives a test, so each one starts from the same value.
        OptionsHelpContainer::mTutorialFlag = 21;
        panel = Add(std::make_unique<HelpDialog>());
        app->mInterfaceWidgets[18] = panel;
        // The mask has bit 18 alone, so interface state 18 shows this panel and no other slot.
        app->mInterfaceStateTable[18].mShownSlots = 1u << 18;
    }
    // The profile is a member of this fixture and is destroyed before the base fixture, so the
    // application must drop its pointer here.
    ~HelpDialogTest() override {
        app->mProfile = nullptr;
        app->mInterfaceWidgets[18] = nullptr;
    }

    // Opens the panel for a mode as the application does.
    void Open(int gameMode, HELPDIALOG_STATE state) {
        // The mode has to be set before the panel opens, because SetMode is ignored while pages
        // show. It takes a tutorial flag, not the game mode: mode 3 leads to flag 17 and mode 1 to
        // flag 0.
        app->mGameMode = gameMode;
        panel->SetMode(Qv3App::GetTutorialFlagsForMode(gameMode));
        panel->SetHelpDialogState(state);
        app->GoToInterfaceState(18, false);
        panel->AllowSlideIn(true, nullptr);
        Step(200);
    }

    Profile profile;
    HelpDialog* panel;
};

TEST_F(HelpDialogTest, PageTables) {
    // Ids 0 and 21 share one group, while ids without pages, such as -1, 5 and 23, give one window
    // and an empty name.
    const struct {
        int helpId, windows;
        const char* group;
    } cases[] = {{-1, 1, ""},  {0, 3, "Help_Basic"},        {10, 3, "Help_Lightning"}, {17, 2, "Help_Bfly"},
                 {18, 3, "Help_Poker"}, {20, 3, "Help_IceStorm"}, {21, 3, "Help_Basic"},
                 {22, 3, "Help_DiamondMine"}, {23, 1, ""},  {5, 1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(HelpDialog::GetWindowCountForMode(c.helpId), c.windows) << c.helpId;
        EXPECT_EQ(HelpDialog::GetContentName(c.helpId), c.group) << c.helpId;
    }
    // Windows stand 280 apart: window 2 starts at 300 + 560 = 860, and a width of 200 leaves a gap
    // of 80.
    EXPECT_EQ(HelpDialog::GetWindowRect(2, true), TRect<int>(220 + 80 + 2 * 280, HELPDIALOG_WINDOW_Y, 200,
                                                              HELPDIALOG_WINDOW_HEIGHT));
    EXPECT_EQ(HelpDialog::GetWindowRect(0, false).x, 230 + 82);
}

TEST_F(HelpDialogTest, PlayMarksTheHelpSeenAndStartsTheGame) {
    Open(3, 0); // butterflies
    EXPECT_EQ(panel->mCloseButton->mLabel, L"PLAY");
    EXPECT_EQ(panel->mHeadingLabel->mText, app->GetModeHeading(3));
    ASSERT_EQ(panel->mHelpContainer->mWindows.size(), 2u);
    EXPECT_EQ(panel->mHelpContainer->mWindows[0]->mCaptions,
              std::vector<std::wstring>{L"Match butterfly raze with like colored raze to release them."});
    EXPECT_TRUE(panel->mHelpContainer->mVisible);
    // The flag is set and the state changes at once; the pages are freed only when the panel has
    // slid out, hence the steps that follow.
    panel->ButtonDepress(3);
    EXPECT_TRUE(profile.HasClearedTutorial(17));
    EXPECT_EQ(app->mInterfaceState, 21);
    Step(200);
    EXPECT_EQ(panel->mWidgetState, Qv3Widget::STATE_HIDDEN);
    EXPECT_TRUE(panel->mHelpContainer->mWindows.empty()); // the pages are freed
}

TEST_F(HelpDialogTest, ClosingTheZenHelpMarksTheClassicHelpToo) {
    Open(1, 2);
    EXPECT_EQ(panel->mCloseButton->mLabel, L"BACK");
    EXPECT_EQ(OptionsHelpContainer::mTutorialFlag, 0);
    panel->SetMode(22); // ignored while pages show
    EXPECT_EQ(OptionsHelpContainer::mTutorialFlag, 0);
    panel->ButtonDepress(10002);
    EXPECT_EQ(app->mInterfaceState, 1);
    Step(200);
    // Flag 0 brings flag 21 with it, while the 22 refused above leaves no mark.
    EXPECT_TRUE(profile.HasClearedTutorial(0));
    EXPECT_TRUE(profile.HasClearedTutorial(21));
    EXPECT_FALSE(profile.HasClearedTutorial(22));
    panel->CheckboxChecked(0, true);
    EXPECT_TRUE(profile.HasClearedTutorial(19));
}

TEST_F(HelpDialogTest, TheSpeedBonusPageRunsItsTimeline) {
    HelpWindow page;
    page.Resize(0, 0, 200, 240);
    page.SetHelpExtra(1);
    page.mActive = true;
    // Ticks must ascend, since the page only runs forward. The pair 149 and 150 straddles a step:
    // the level goes from 6 to 7 while the chain stays at 7.
    const struct {
        int tick, level, chain;
        double target;
    } marks[] = {{149, 6, 7, 0}, {150, 7, 7, 0}, {223, 8, 8, 0}, {303, 9, 9, 0}, {377, 9, 10, 0.7},
                 {782, 9, 15, 1.5}};
    for (const auto& mark : marks) {
        while (page.mTick < mark.tick) page.Update();
        EXPECT_EQ(page.mSpeedLevel, mark.level) << mark.tick;
        EXPECT_EQ(page.mChainCount, mark.chain) << mark.tick;
        EXPECT_NEAR(page.mSpeedTarget, mark.target, 1e-6) << mark.tick;
    }
    page.Update();
    EXPECT_GT(page.mSpeedShown, 1.0); // eases a third of the way each update
    // Drawing every phase of the demonstration, fading out after tick 1000.
    MemoryImage target;
    target.Create(200, 240);
    for (int tick : {790, 900, 1010, 1040}) {
        while (page.mTick < tick) page.Update();
        Graphics g(&target);
        page.Draw(&g);
    }
    // A page that loses the selection with a delay rewinds when it runs out.
    page.mRestartDelay = 2;
    // With a delay of 2 the first two updates leave the page active; the third switches it off,
    // rewinds the tick to 0 and leaves -1 as the delay.
    page.Update();
    page.Update();
    EXPECT_TRUE(page.mActive);
    page.Update();
    EXPECT_FALSE(page.mActive);
    EXPECT_EQ(page.mTick, 0);
    EXPECT_EQ(page.mRestartDelay, -1);
}

} // namespace
} // namespace gametest
