/*
 * Drives the Zen options panel by widget id through ButtonDepress, SliderVal and CheckboxChecked,
 * then checks what reaches the profile, the application's volumes and the panel's own widgets.
 * Outside a Zen game an ambient choice is stored at once. With a Zen board started it waits in the
 * container until enough updates have passed or the game resumes. Tests of stored choices call
 * LinkUpAssets first, which repairs the profile and highlights the matching buttons.
 */
#include "game/app/tests/ShellTestKit.h"
#include "game/menus/ZenOptionsContainer.h"
#include "game/menus/ZenOptionsMenu.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Checkbox.h"
#include "game/ui/Qv3Slider.h"
#include "game/ui/Qv3ZenOptionsButton.h"

namespace gametest {
namespace {

class ZenOptionsTest : public ShellTest {
protected:
    ZenOptionsTest() {
        menu = new ZenOptionsMenu();
        app->mInterfaceWidgets[21] = menu;
        manager()->AddWidget(menu);
        // The mask has one bit for each widget slot, so state 17 shows the menu in slot 21 and
        // state 21 shows nothing. The tests read mInterfaceState as 17 for the open panel and 21
        // for the running game.
        app->mInterfaceStateTable[17].mShownSlots = 1u << 21;
        app->mInterfaceStateTable[21].mShownSlots = 0;
    }
    ~ZenOptionsTest() override {
        // The menu leaves the manager and the application's slot before it is deleted, so neither
        // keeps a pointer to freed memory while the base fixture is torn down.
        manager()->RemoveWidget(menu);
        app->mInterfaceWidgets[21] = nullptr;
        delete menu;
    }
    ZenOptionsContainer* Options() { return menu->mOptions; }

    ZenOptionsMenu* menu;
};

TEST_F(ZenOptionsTest, StoredIdsAndFilesAreRepairedFromTheTables) {
    // An id outside its table falls back to None, which is 24 or 34. For a real choice the table
    // supplies the file whatever was stored, so id 26 replaces the stored path with Ocean
    // Surf.caf. Under None a stored file survives if the table lists it: Forest.caf stays, while
    // ../x becomes empty.
    const struct {
        int ambientId, mantraId;
        const char* ambientFile;
        const char* mantraFile;
        int wantAmbient, wantMantra;
        const char* wantAmbientFile;
        const char* wantMantraFile;
    } cases[] = {
        {99, 12, "../x", "../x", 24, 34, "", ""},                              // tampered: nothing names a path
        {0, 0, "", "", 24, 34, "", ""},                                        // a reset profile
        {26, 37, "../../etc/passwd", "x.txt", 26, 37, "Ocean Surf.caf", "Quit Bad Habits.txt"},
        {24, 34, "Forest.caf", "General.txt", 24, 34, "Forest.caf", "General.txt"}, // "None" keeps a table file
    };
    for (const auto& c : cases) {
        profile.mAmbientSoundIdx = c.ambientId;
        profile.mAffirmationSetIdx = c.mantraId;
        profile.mAmbientSoundFile = c.ambientFile;
        profile.mAffirmationFile = c.mantraFile;
        profile.mAmbientSoundOn = profile.mAffirmationsOn = true;
        Options()->LinkUpAssets();
        EXPECT_EQ(profile.mAmbientSoundIdx, c.wantAmbient) << c.ambientId;
        EXPECT_EQ(profile.mAffirmationSetIdx, c.wantMantra) << c.mantraId;
        EXPECT_EQ(profile.mAmbientSoundFile, c.wantAmbientFile) << c.ambientId;
        EXPECT_EQ(profile.mAffirmationFile, c.wantMantraFile) << c.mantraId;
        EXPECT_EQ(profile.mAmbientSoundOn, c.wantAmbient != 24);
        // The button index is the id minus the first id of its table: ambient 26 is button 2 and
        // mantra 37 is button 3.
        EXPECT_TRUE(Options()->mAmbientButtons[c.wantAmbient - 24]->mHighlighted);
        EXPECT_TRUE(Options()->mMantraButtons[c.wantMantra - 34]->mHighlighted);
    }
}

TEST_F(ZenOptionsTest, ChoicesAreStoredAndNoneSwitchesOff) {
    Options()->LinkUpAssets();
    Options()->ButtonDepress(28);
    EXPECT_TRUE(profile.mAmbientSoundOn);
    EXPECT_EQ(profile.mAmbientSoundIdx, 28);
    EXPECT_EQ(profile.mAmbientSoundFile, "Rain Leaves.caf");
    EXPECT_TRUE(Options()->mAmbientButtons[4]->mHighlighted);
    EXPECT_FALSE(Options()->mAmbientButtons[0]->mHighlighted);
    Options()->ButtonDepress(24);
    EXPECT_FALSE(profile.mAmbientSoundOn);
    EXPECT_EQ(profile.mAmbientSoundFile, "Rain Leaves.caf"); // None keeps the previous file
    EXPECT_TRUE(Options()->mAmbientVolumeSlider->mDisabled);
    Options()->ButtonDepress(39);
    EXPECT_TRUE(profile.mAffirmationsOn);
    EXPECT_EQ(profile.mAffirmationFile, "Self Confidence.txt");
    Options()->ButtonDepress(41); // outside both tables
    EXPECT_EQ(profile.mAffirmationSetIdx, 39);
    EXPECT_EQ(ZenOptionsContainer::GetMantraName(36), L"Positive\nThinking");
    EXPECT_EQ(ZenOptionsContainer::GetAmbienceName(23), L"");
}

TEST_F(ZenOptionsTest, AmbientTapsDuringAZenGameWaitForTheLastOne) {
    Options()->LinkUpAssets();
    StartBoard(1, new ZenBoard());
    // Each tap restarts the wait. The last round gives id 29 its first update, the 98 below make
    // 99, and one more makes 100 and loads it. A wait counted from the first tap would have ended
    // within those 98.
    for (int id : {26, 27, 29}) {
        Options()->ButtonDepress(id);
        Options()->Update();
    }
    EXPECT_EQ(profile.mAmbientSoundIdx, 24); // nothing loaded yet
    EXPECT_EQ(Options()->mPendingAmbientId, 29);
    for (int i = 0; i < 98; ++i) Options()->Update();
    EXPECT_EQ(profile.mAmbientSoundIdx, 24);
    Options()->Update();
    EXPECT_EQ(profile.mAmbientSoundIdx, 29);
    EXPECT_EQ(Options()->mPendingAmbientId, -1);
    // Resume loads a choice still waiting for its delay at once.
    Options()->ButtonDepress(31);
    menu->ButtonDepress(22);
    EXPECT_EQ(profile.mAmbientSoundIdx, 31);
    EXPECT_EQ(profile.mAmbientSoundFile, "Forest.caf");
    EXPECT_EQ(app->mInterfaceState, 21);
}

TEST_F(ZenOptionsTest, SlidersAndSwitchesFollowTheSubliminalChoice) {
    Options()->LinkUpAssets();
    Options()->SetMode(1);
    Options()->ButtonDepress(35);
    // Slider 12 serves two values: visibility while box 11 is checked and speed otherwise. Setting
    // 0.9 therefore leaves the speed at 0.5, and unchecking the box puts that 0.5 back on the
    // slider.
    Options()->CheckboxChecked(11, true);
    EXPECT_EQ(Options()->mAffirmationSliderLabel->mText, L"Visibility");
    Options()->SliderVal(12, 0.9);
    EXPECT_FLOAT_EQ(profile.mAffirmationVisibility, 0.9f);
    EXPECT_FLOAT_EQ(profile.mAffirmationSpeed, 0.5f);
    Options()->CheckboxChecked(11, false);
    EXPECT_EQ(Options()->mAffirmationSliderLabel->mText, L"Speed");
    EXPECT_DOUBLE_EQ(Options()->mAffirmationSlider->mValue, 0.5);
    Options()->SliderVal(10, 0.2);
    Options()->SliderVal(8, 0.7);
    // The volume passes through a float, so the exact comparison needs the same rounding: 0.2f
    // widened to double differs from 0.2.
    EXPECT_DOUBLE_EQ(app->mZenAmbientVolume, static_cast<double>(0.2f));
    EXPECT_DOUBLE_EQ(app->mZenBreathVolume, static_cast<double>(0.7f));
    Options()->SetMode(2);
    Options()->CheckboxChecked(0, false);
    EXPECT_TRUE(Options()->mBreathingSpeedSlider->mDisabled);
    EXPECT_TRUE(Options()->mAmbientVolumeSlider->mDisabled); // another page's control
    Options()->CheckboxChecked(0, true);
    EXPECT_FALSE(Options()->mBreathingSpeedSlider->mDisabled);
}

TEST_F(ZenOptionsTest, TabsSwitchThePagesAndTheMainMenuButtonIsNeverShown) {
    EXPECT_EQ(menu->mMainMenuButton->mParent, nullptr);
    menu->ButtonDepress(19);
    EXPECT_EQ(menu->mCurrentMode, 1);
    EXPECT_EQ(Options()->mMode, 1);
    EXPECT_TRUE(menu->mTabStrip->mTabs[1]->mHighlighted);
    EXPECT_FALSE(menu->mTabStrip->mTabs[0]->mHighlighted);
    EXPECT_TRUE(Options()->mMantraButtons[0]->mDisabled == false);
    StartBoard(1, new ZenBoard());
    menu->Expand();
    EXPECT_EQ(app->mInterfaceState, 17);
    menu->ButtonDepress(10002);
    EXPECT_EQ(app->mInterfaceState, 21);
    EXPECT_EQ(menu->mCurrentMode, 1); // kept for the next opening
}

} // namespace
} // namespace gametest
