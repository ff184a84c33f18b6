/*
 * Drives the pause menu and the options menu through their own button, checkbox and slider
 * handlers, without touches, and checks what reaches the application, the profile and the board.
 * The fixture puts both menus in the application's interface slots and sets which slots a state
 * shows, so a state change is followed by its number and the panel it brings in. Tests of pausing
 * start a board and enter state 21 first, because pausing is a move from there to state 16 and
 * back. Each menu has its own options container, while the tutorial flag is static and shared by
 * both.
 */
#include "game/app/tests/ShellTestKit.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/OptionsHelpContainer.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/services/AppStoreManager.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Qv3Checkbox.h"
#include "game/ui/Qv3Slider.h"
#include "hostkit/record/Record.h"
#include "hostkit/store/Sim.h"
#include "game/services/Qv3InterstitialController.h"

namespace gametest {
namespace {

class PauseOptionsTest : public ShellTest {
protected:
    PauseOptionsTest() {
        // Starts at a value that no mode set below gives, so the 0 expected after SetMode(1) has
        // to be written by that call.
        OptionsHelpContainer::mTutorialFlag = 21;
        pause = new PauseMenu();
        options = new OptionsMenu();
        for (auto [slot, panel] : {std::pair<int, Qv3Widget*>{7, pause}, {9, options}}) {
            app->mInterfaceWidgets[slot] = panel;
            manager()->AddWidget(panel);
        }
        // Bit n of the mask stands for slot n: 1u << 7 shows the pause menu alone in state 16, 1u
        // << 9 the options menu alone in state 2, and 0 shows no panel.
        app->mInterfaceStateTable[16].mShownSlots = 1u << 7;
        app->mInterfaceStateTable[21].mShownSlots = 0;
        app->mInterfaceStateTable[2].mShownSlots = 1u << 9;
        app->mInterfaceStateTable[14].mShownSlots = 0;
        app->mInterfaceStateTable[1].mShownSlots = 0;
    }
    // Each menu leaves the widget manager before it is deleted, and its slot is cleared. The base
    // fixture is destroyed after this body, so it must find no pointer to a freed menu.
    ~PauseOptionsTest() override {
        for (int slot : {7, 9}) {
            manager()->RemoveWidget(app->mInterfaceWidgets[slot]);
            delete app->mInterfaceWidgets[slot];
            app->mInterfaceWidgets[slot] = nullptr;
        }
    }
    // The layout constants give a button's middle, while mX is its left edge: a button at 50 that
    // is 100 wide has its centre at 100.
    static int CentreX(Widget* w) { return w->mX + w->mWidth / 2; }

    // Both are owned by the fixture and freed through their slots in the destructor.
    PauseMenu* pause;
    OptionsMenu* options;
};

TEST_F(PauseOptionsTest, ZenDisablesRestartAndMovesTheButtons) {
    pause->SetMode(1);
    EXPECT_TRUE(pause->mRestartButton->mDisabled);
    EXPECT_EQ(CentreX(pause->mResumeButton), PAUSEMENU_BUTTON_RESUME_ZEN_X);
    EXPECT_EQ(CentreX(pause->mMainMenuButton), PAUSEMENU_BUTTON_MAINMENU_ZEN_X);
    EXPECT_EQ(OptionsHelpContainer::mTutorialFlag, 0);
    // A second mode on the same menu shows that Zen's disabled button and moved positions are
    // undone, not kept.
    pause->SetMode(4);
    EXPECT_FALSE(pause->mRestartButton->mDisabled);
    EXPECT_EQ(CentreX(pause->mResumeButton), PAUSEMENU_BUTTON_RESUME_X);
    EXPECT_EQ(CentreX(pause->mRestartButton), PAUSEMENU_BUTTON_RESTART_X);
    EXPECT_EQ(OptionsHelpContainer::mTutorialFlag, 10);
}

TEST_F(PauseOptionsTest, TheBackCommandTogglesThePauseAndResumeReturnsToTheGame) {
    Board* board = StartBoard(0);
    app->GoToInterfaceState(21, false);
    pause->ButtonDepress(10001);
    EXPECT_EQ(app->mInterfaceState, 16);
    EXPECT_TRUE(board->mPaused);
    EXPECT_EQ(Qv3Widget::mCurrentSlidingMenu, pause);
    pause->ButtonDepress(10001);
    EXPECT_EQ(app->mInterfaceState, 21);
    EXPECT_FALSE(board->mPaused);
    // Expand pauses by the same route as the back command, but here the resume button, id 0, ends
    // the pause.
    pause->Expand();
    EXPECT_EQ(app->mInterfaceState, 16);
    pause->ButtonDepress(0); // resume
    EXPECT_EQ(app->mInterfaceState, 21);
    EXPECT_FALSE(board->mPaused);
    board->mGameOver = true; // never over the end of a game
    pause->ButtonDepress(10001);
    EXPECT_EQ(app->mInterfaceState, 21);
}

TEST_F(PauseOptionsTest, MainMenuFromThePauseAsksForTheInterstitial) {
    StartBoard(2);
    app->GoToInterfaceState(21, false);
    pause->Expand();
    // Set going before the game is left, so that the -1 below tells of a stop.
    app->mAdController->StartTimer(4, 120);
    pause->ButtonDepress(2);
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_EQ(app->mAdController->mPlacement, "GameStart_IronSource");
    EXPECT_EQ(Vilo::gInterstitialController->currentTimerId, -1); // the interstitial timer stopped
}

TEST_F(PauseOptionsTest, MutingGreysEverySliderAndMuteNeverStacks) {
    OptionsContainer& c = options->mOptionsContainer;
    c.LinkUpAssets();
    c.CheckboxChecked(1, true);
    EXPECT_TRUE(app->IsMuted());
    for (Qv3Slider* slider : {c.mMusicSlider, c.mSoundSlider, c.mVoiceSlider}) {
        EXPECT_TRUE(slider->mDisabled);
        EXPECT_TRUE(slider->mGreyed);
    }
    EXPECT_TRUE(c.mVoiceLabel->mGreyedOut);
    c.CheckboxChecked(1, true); // already muted: no second mute
    // One uncheck has to undo both checks above; were mutes counted, the application would still
    // be muted here.
    c.CheckboxChecked(1, false);
    EXPECT_FALSE(app->IsMuted());
    EXPECT_FALSE(c.mSoundSlider->mDisabled);
    c.SliderVal(6, 0); // a voice volume of 0 greys only its row
    EXPECT_TRUE(c.mVoiceSlider->mGreyed);
    EXPECT_FALSE(c.mSoundSlider->mGreyed);
    EXPECT_EQ(app->mVoiceVolume, 0.0);
    c.CheckboxChecked(1, true);
    // Counted once the mute is on, so the equality below covers both the slider's move and its
    // release.
    const size_t played = app->sounds.size();
    c.SliderVal(6, 0.4); // stored while muted
    c.SliderReleased(5, 0.4);
    EXPECT_EQ(app->mVoiceVolume, 0.4);
    EXPECT_EQ(app->sounds.size(), played); // nothing plays while muted
    c.CheckboxChecked(1, false);
}

TEST_F(PauseOptionsTest, StoredVolumesOutOfRangeReachTheSlidersClamped) {
    OptionsContainer& c = options->mOptionsContainer;
    // 7.5 is shown as 1.0 and -1.0 as 0.0, while 0.3 passes unchanged. The stored volume is
    // brought into range as well as the slider.
    for (auto [stored, shown] : {std::pair{7.5, 1.0}, {-1.0, 0.0}, {0.3, 0.3}}) {
        app->mVoiceVolume = stored;
        c.LinkUpAssets();
        EXPECT_DOUBLE_EQ(c.mVoiceSlider->mValue, shown) << stored;
        EXPECT_GE(app->mVoiceVolume, 0.0) << stored;
        EXPECT_LE(app->mVoiceVolume, 1.0) << stored;
    }
}

TEST_F(PauseOptionsTest, ChecksWriteTheProfileAndTheLayoutShiftsOnce) {
    OptionsContainer& c = options->mOptionsContainer;
    // This box works inverted: unchecked marks tutorial 19 as cleared, checked takes the mark
    // away.
    c.CheckboxChecked(2, false);
    EXPECT_TRUE(profile.HasClearedTutorial(19));
    c.CheckboxChecked(2, true);
    EXPECT_FALSE(profile.HasClearedTutorial(19));
    c.CheckboxChecked(0, false);
    EXPECT_FALSE(profile.mAutoHint);
    c.CheckboxChecked(3, false);
    EXPECT_FALSE(profile.mPromotions);
    EXPECT_FALSE(c.mRestoreButton->mVisible);
    app->DoOptionsMenu();
    // Taken after the first opening and compared after the second, so a shift applied at each
    // opening would show as a difference.
    const int voiceY = c.mVoiceSlider->mY, musicY = c.mMusicSlider->mY;
    app->DoOptionsMenu();
    EXPECT_EQ(c.mVoiceSlider->mY, voiceY);
    EXPECT_EQ(c.mMusicSlider->mY, musicY);
    // mY is the slider's top edge and the constant its middle line, hence the half height.
    EXPECT_EQ(c.mSoundSlider->mY + QV3SLIDER_HEIGHT / 2, OPTIONSMENU_FX_SLIDER_Y);
    EXPECT_TRUE(c.mRestoreButton->mVisible);
    EXPECT_FALSE(pause->mOptionsContainer->mRestoreButton->mVisible); // the pause menu's own copy
}

TEST_F(PauseOptionsTest, LeavingSavesTheSettingsAndRestoreHandsTheTextsToTheStore) {
    app->mVoiceVolume = 0.25;
    // Leaving by this command writes the volume as a whole percentage: 0.25 is stored as 25. The
    // -1 below cannot be mistaken for a stored value.
    options->ButtonDepress(10002);
    EXPECT_EQ(app->mInterfaceState, 1);
    int stored = -1;
    EXPECT_TRUE(app->RegistryReadInteger("VoiceVolume", &stored));
    EXPECT_EQ(stored, 25);
    const auto texts = OptionsContainer::RestorePurchaseTexts();
    // A no-break space and then an ordinary one follow the full stop; two plain spaces would not
    // match.
    EXPECT_EQ(texts[3], L"Restore purchases could not be completed.\u00A0 Please check your connection and try again.");
    AppStoreManager::Init();
    // Cleared after Init, so the single call expected below comes from the restore button, id 7.
    hostkit::record::Clear();
    options->mOptionsContainer.ButtonDepress(7);
    const auto calls = hostkit::record::Calls(hostkit::store::kRecordService);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "restoreCompletedTransactions");
    AppStoreManager::Shutdown();
}

TEST_F(PauseOptionsTest, TheOptionsShowTheBasicHelpPagesWhichStayWhileShown) {
    // A value other than 0, so the 0 below shows that opening the options reset it.
    OptionsHelpContainer::mTutorialFlag = 22;
    app->DoOptionsMenu();
    Step(3);
    OptionsHelpContainer* help = options->mHelpContainer;
    EXPECT_TRUE(help->mLoaded);
    EXPECT_EQ(OptionsHelpContainer::mTutorialFlag, 0);
    ASSERT_EQ(help->mWindows.size(), 3u);
    EXPECT_EQ(help->mSelected, 0);
    EXPECT_TRUE(help->mWindows[0]->mActive);
    EXPECT_EQ(help->mCaptions[1]->mText, L"Match 4 or more raze to create Special Raze.");
    help->SetMode(18); // ignored while the pages show
    EXPECT_EQ(OptionsHelpContainer::mTutorialFlag, 0);
    help->SelectHelpItem(2, true, true);
    EXPECT_FALSE(help->mWindows[0]->mActive);
    EXPECT_TRUE(help->mWindows[2]->mActive);
    // With three pages the valid indices are 0 to 2, so 7 leaves page 2 selected.
    help->SelectHelpItem(7, true, true); // outside the pages: nothing
    EXPECT_EQ(help->mSelected, 2);
    options->ButtonDepress(10002);
    // The pages are let go while the menu leaves, so they are checked only after these steps; from
    // then on SetMode takes effect again.
    Step(200);
    EXPECT_FALSE(help->mLoaded);
    EXPECT_TRUE(help->mWindows.empty());
    help->SetMode(18);
    EXPECT_EQ(OptionsHelpContainer::mTutorialFlag, 18);
}

} // namespace
} // namespace gametest
