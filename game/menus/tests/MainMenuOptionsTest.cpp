// The main-menu options strip: when it shows, its first slide-in, the
// highlighted button per state, the label scale per language and the
// screens its buttons open.

#include "game/menus/MainMenuOptions.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/board/LayoutConstants.h"

namespace gametest {
namespace {

// Registers one strip with the app so that both paths can be tested: state changes sent through
// the app, and handlers called on the strip directly. Add takes over the unique_ptr; `strip` and
// slot 5 are plain pointers to the same widget, so the destructor empties the slot to leave the
// app no pointer to it.
class MainMenuOptionsTest : public ShellTest {
protected:
    MainMenuOptionsTest() {
        strip = Add(std::make_unique<MainMenuOptions>());
        app->mInterfaceWidgets[5] = strip;
    }
    ~MainMenuOptionsTest() override { app->mInterfaceWidgets[5] = nullptr; }
    MainMenuOptions* strip = nullptr;
};

TEST_F(MainMenuOptionsTest, WithoutANamedPlayerTheStripNeverShows) {
    profile.mName.clear();
    for (InterfaceState state : {1, 2, 5, 14, 20}) {
        app->GoToInterfaceState(state, false);
        EXPECT_EQ(strip->mWidgetState, Qv3Widget::STATE_HIDDEN) << state;
        EXPECT_FALSE(strip->mVisible) << state;
    }
}

TEST_F(MainMenuOptionsTest, ItSlidesInOnceArmedAndKeepsTheOtherPanelsOutOfPlayMeanwhile) {
    auto other = std::make_unique<Qv3Widget>(9, false, 0);
    app->mInterfaceWidgets[9] = other.get();
    other->mWidgetState = Qv3Widget::STATE_SHOWN;
    app->GoToInterfaceState(1, false);
    ASSERT_EQ(strip->mWidgetState, Qv3Widget::STATE_SHOWING);
    // Twenty updates without mSlideInPending must change nothing, so time alone cannot start the
    // slide.
    for (int i = 0; i < 20; ++i) strip->Update();
    EXPECT_FALSE(strip->mSlidIn); // not armed: it waits
    strip->mSlideInPending = true;
    strip->Update();
    // The flag turns true in the same update that uses up mSlideInPending. It marks the start of
    // the slide; arrival is STATE_SHOWN, awaited further down.
    EXPECT_TRUE(strip->mSlidIn);
    EXPECT_FALSE(strip->mSlideInPending);
    // Marked as shown again so that the next update finds a shown panel to disable, whatever the
    // state change did to it.
    other->mWidgetState = Qv3Widget::STATE_SHOWN;
    strip->Update();
    EXPECT_TRUE(other->mDisabled);
    // The bound of 200 makes a strip that never arrives fail the next check instead of hanging the
    // test.
    for (int i = 0; i < 200 && strip->mWidgetState != Qv3Widget::STATE_SHOWN; ++i) strip->Update();
    EXPECT_EQ(strip->mWidgetState, Qv3Widget::STATE_SHOWN);
    EXPECT_FALSE(other->mDisabled);
    app->mInterfaceWidgets[9] = nullptr;
}

TEST_F(MainMenuOptionsTest, TheButtonOfTheScreenOnDisplayIsHighlighted) {
    struct Case {
        InterfaceState state;
        bool records, options, moreGames;
    };
    for (const Case& c : {Case{1, false, false, false}, Case{2, false, true, false}, Case{5, true, false, false},
                          Case{14, false, false, false}, Case{20, false, false, true}}) {
        // One strip runs through all five states, so an old highlight must also go out: from 2 to
        // 5, options turns off as records turns on.
        strip->InterfaceStateChanged(c.state);
        EXPECT_EQ(strip->mRecordsButton->mHighlighted, c.records) << c.state;
        EXPECT_EQ(strip->mOptionsButton->mHighlighted, c.options) << c.state;
        EXPECT_EQ(strip->mMoreGamesButton->mHighlighted, c.moreGames) << c.state;
    }
}

TEST_F(MainMenuOptionsTest, SiblingAndStoreLabelsShrinkForLongerLanguages) {
    // English expects 0, not 1, so a result of 0 means no special scale and cannot be used as a
    // factor unchecked.
    const std::pair<const char*, float> table[] = {{"de", 0.6f}, {"fr", 0.6f}, {"es", 0.65f},
                                                   {"it", 0.7f}, {"en", 0.0f}, {"", 0.0f}};
    for (auto [language, scale] : table) EXPECT_EQ(MainMenuOptions::LabelScaleForLanguage(language), scale) << language;
    EXPECT_EQ(strip->mStoreButton->mLabel, L"Game Store");
    // Without a behaviour-control document the second sibling game is
    // offered, and the button names it as its offer does.
    EXPECT_EQ(strip->mSiblingButton->mLabel, L"GET PELVANE");
}

TEST_F(MainMenuOptionsTest, ButtonsOpenTheirScreens) {
    const std::pair<int, InterfaceState> table[] = {{0, 5}, {1, 2}, {6, 19}};
    for (auto [id, state] : table) {
        // Back to state 1 before each press; otherwise a button that does nothing could pass on
        // the state left by the one before.
        app->mInterfaceState = 1;
        strip->ButtonDepress(id);
        EXPECT_EQ(app->mInterfaceState, state) << id;
    }
    app->mInterfaceState = 1;
    strip->ButtonDepress(3); // no such button
    EXPECT_EQ(app->mInterfaceState, 1);
    strip->ButtonDepress(5); // the sibling game's launch dialog
    // Either dialog counts, as the test does not fix which of the two opens.
    EXPECT_TRUE(app->GetDialog(48) != nullptr || app->GetDialog(49) != nullptr);
}

TEST_F(MainMenuOptionsTest, TheNoNetworkDialogOfTheMoreGamesButtonExpandsTheStripOverADimmedBack) {
    app->GoToInterfaceState(1, false);
    auto other = std::make_unique<Qv3Widget>(9, false, 0);
    app->mInterfaceWidgets[9] = other.get();
    other->mWidgetState = Qv3Widget::STATE_SHOWN;
    Qv3Dialog* dialog = app->DoDialog(56, true, L"NO NETWORK", L"", L"", 0, 3, 3);
    ASSERT_NE(dialog, nullptr);
    strip->SlideForDialog(true, dialog, 3);
    // No update has run since the call, so this checks the destination just set, not where the
    // strip is.
    EXPECT_EQ(strip->mTargetX, MAINMENU_OPTIONSMENU_EXPANDED_POS);
    EXPECT_TRUE(strip->mFadedBack);
    EXPECT_TRUE(other->mDisabled);
    EXPECT_FALSE(app->mSoundsSuppressed); // only while the base slide runs
    // `other` is destroyed when the test ends, so its slot must be emptied first.
    app->mInterfaceWidgets[9] = nullptr;
    app->KillDialog(56);
}

} // namespace
} // namespace gametest
