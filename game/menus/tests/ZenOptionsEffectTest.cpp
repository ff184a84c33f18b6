// The Zen options take effect on the running Zen board: the ambient track
// (after the tap delay, or at once on resume), the affirmation set, the
// subliminal flash, the options button that opens the panel and the music
// slider while the ambience plays.

#include <string>

#include "framework/app/ResourceManager.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "game/app/tests/PopupTestKit.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/ZenOptionsContainer.h"
#include "game/menus/ZenOptionsMenu.h"
#include "game/modes/zen/ZenBoard.h"
#include "hostkit/audio/Audio.h"

namespace gametest {
namespace {

class ZenOptionsEffectTest : public ShellTest {
protected:
    ZenOptionsEffectTest() {
        static_cast<CoreAudioSoundManager*>(app->mSoundManager)->Enable(true);
        for (const char* track : {"Coastal", "Crickets", "Ocean Surf", "Rain Leaves", "Forest"})
            roots.WriteContent(std::string("ambient/") + track + ".caf", Wave(44100));
        menu = new ZenOptionsMenu();
        app->mInterfaceWidgets[21] = menu;
        manager()->AddWidget(menu);
        app->mInterfaceStateTable[17].mShownSlots = 1u << 21;
        app->mInterfaceStateTable[21].mShownSlots = 0;
        menu->mOptions->LinkUpAssets();
        zen = new ZenBoard();
        StartBoard(1, zen);
        zen->mInterfaceState = 21;
        app->mGameSetUp = true;
    }
    ~ZenOptionsEffectTest() override {
        manager()->RemoveWidget(menu);
        app->mInterfaceWidgets[21] = nullptr;
        delete menu;
    }
    ZenOptionsContainer* Options() { return menu->mOptions; }
    // The file of the ambient sound the board holds; empty without one.
    std::string Track() {
        auto* sounds = static_cast<CoreAudioSoundManager*>(app->mSoundManager);
        return zen->mAmbientSoundId >= 0 ? (*sounds->mSoundBuffers)[static_cast<size_t>(zen->mAmbientSoundId)].mName : "";
    }
    // Whether the board's loop plays once the mixer has run (a stop takes effect there).
    bool Playing() {
        std::vector<float> mix(2 * 441);
        hostkit::audio::RenderFor(441, mix.data());
        return zen->mAmbientInstance != nullptr && zen->mAmbientInstance->IsPlaying();
    }

    ZenOptionsMenu* menu;
    ZenBoard* zen;
};

TEST_F(ZenOptionsEffectTest, OnlyTheLastOfQuickTapsPlaysAfterTheDelay) {
    Options()->ButtonDepress(30); // Coastal, before the game's ambience runs
    for (int i = 0; i < ZENOPTIONS_AMBIENT_SOUND_START_DELAY_FRAMES; ++i) Options()->Update();
    ASSERT_TRUE(Playing());
    EXPECT_EQ(Track(), "ambient\\Coastal.caf");

    Options()->ButtonDepress(26);
    EXPECT_FALSE(Playing()); // the old loop stops at the first tap
    Options()->Update();
    Options()->ButtonDepress(27);
    Options()->Update();
    Options()->ButtonDepress(31);
    for (int i = 0; i < ZENOPTIONS_AMBIENT_SOUND_START_DELAY_FRAMES - 1; ++i) Options()->Update();
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Track(), "ambient\\Coastal.caf");
    Options()->Update();
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Track(), "ambient\\Forest.caf");
    EXPECT_TRUE(zen->mMusicOverride);

    // "None": the loop stops, and after the delay the music comes back.
    Options()->ButtonDepress(24);
    EXPECT_FALSE(Playing());
    for (int i = 0; i < ZENOPTIONS_AMBIENT_SOUND_START_DELAY_FRAMES; ++i) Options()->Update();
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(zen->mMusicOverride);
}

TEST_F(ZenOptionsEffectTest, ResumeStartsAWaitingChoiceAtOnceButNotWhileMuted) {
    zen->ButtonDepress(ZenBoard::kOptionsButtonId);
    EXPECT_EQ(app->mInterfaceState, 17);
    Options()->ButtonDepress(28);
    menu->ButtonDepress(22);
    EXPECT_EQ(app->mInterfaceState, 21);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Track(), "ambient\\Rain Leaves.caf");
    EXPECT_EQ(profile.mAmbientSoundFile, "Rain Leaves.caf");

    app->Mute(false);
    zen->ButtonDepress(ZenBoard::kOptionsButtonId);
    Options()->ButtonDepress(26);
    menu->ButtonDepress(10001);
    EXPECT_EQ(Track(), "ambient\\Ocean Surf.caf");
    EXPECT_FALSE(Playing());
    app->Unmute(false);
    EXPECT_TRUE(Playing());
}

TEST_F(ZenOptionsEffectTest, MantraChoicesReloadTheBoardsAffirmationsAndSubliminalWaitsForASwap) {
    const std::string locale = app->mResourceManager->GetLocaleFolder(true);
    roots.WriteContent(locale + "affirmations/Prosperity.txt", "Plenty\n#\nFlash\n");
    Options()->ButtonDepress(38);
    EXPECT_EQ(zen->mAffirmations, std::vector<std::wstring>{L"Plenty"});
    EXPECT_EQ(zen->mAffirmations2, std::vector<std::wstring>{L"Flash"});
    Options()->ButtonDepress(34);
    EXPECT_FALSE(profile.mAffirmationsOn);

    zen->mMantraTimer = 0.2f;
    Options()->CheckboxChecked(11, false);
    EXPECT_FLOAT_EQ(zen->mMantraTimer, 0.2f);
    Options()->CheckboxChecked(11, true);
    EXPECT_FLOAT_EQ(zen->mMantraTimer, 0.751f);
    // Outside a Zen game the board is left alone.
    zen->mMantraTimer = 0.2f;
    app->mGameMode = 0;
    Options()->CheckboxChecked(11, true);
    EXPECT_FLOAT_EQ(zen->mMantraTimer, 0.2f);
}

TEST_F(ZenOptionsEffectTest, TheMusicSliderSetsTheAmbiencesMusicVolume) {
    auto* options = new OptionsMenu();
    manager()->AddWidget(options);
    profile.mAmbientSoundOn = true;
    options->mOptionsContainer.SliderVal(4, 0.4);
    EXPECT_DOUBLE_EQ(app->mZenAmbientMusicVolume, 0.4);
    profile.mAmbientSoundOn = false;
    options->mOptionsContainer.SliderVal(4, 0.6);
    EXPECT_DOUBLE_EQ(app->mZenAmbientMusicVolume, 0.4);
    manager()->RemoveWidget(options);
    delete options;
}

} // namespace
} // namespace gametest
