// The Zen board's sounds: the ambient loop with the music it lowers, the
// random track of every level, the breath sounds and the binaural tones,
// heard through the sound manager and hostkit's mixer.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/ios/audio/CoreAudioSoundInstance.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "game/app/tests/PopupTestKit.h"
#include "game/board/BinauralManager.h"
#include "game/board/BoardApp.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/zen/ZenBoard.h"
#include "hostkit/audio/Audio.h"

namespace gametest {
namespace {

namespace audio = hostkit::audio;

class ZenAmbienceTest : public ModeTest {
protected:
    ZenAmbienceTest() : ModeTest(L"Calma") {
        Sounds()->Enable(true);
        for (const char* track : {"Forest", "Coastal"}) roots.WriteContent(std::string("ambient/") + track + ".caf", Wave(44100));
        app->mAmbientSounds = {L"Forest.caf", L"Coastal.caf"};
        app->mZenAmbientVolume = 0.6;
        app->mZenAmbientMusicVolume = 0.3;
        app->SetMusicVolume(0.8);
        profile.mAmbientSoundOn = true;
    }
    ~ZenAmbienceTest() override {
        End();
        app->mBinauralManager.reset();
    }

    CoreAudioSoundManager* Sounds() { return static_cast<CoreAudioSoundManager*>(app->mSoundManager); }
    double Channel(int index) { return Sounds()->mVolumes[static_cast<size_t>(index)].load(); }
    CoreAudioSoundInstance* Ambient() { return static_cast<CoreAudioSoundInstance*>(board->mAmbientInstance); }

    // A Zen game on screen (the in-game interface state), the application's board.
    void Start() {
        board = std::make_unique<Seeded<ZenBoard>>(12);
        StartGame(*board);
        board->mInterfaceState = 21;
        app->mBoard = board.get();
    }
    void End() {
        app->mBoard = nullptr;
        board.reset();
    }
    // The mix's energy over a tenth of a second, after the mixer's first cycle.
    static double Loudness() {
        std::vector<float> mix(2 * 4410);
        audio::RenderFor(4410, mix.data());
        audio::RenderFor(4410, mix.data());
        double sum = 0;
        for (float sample : mix) sum += std::fabs(sample);
        return sum;
    }

    std::unique_ptr<Seeded<ZenBoard>> board;
};

TEST_F(ZenAmbienceTest, TheAmbienceFadesInAndLowersTheMusicUntilItEnds) {
    profile.mAmbientSoundFile = "..\\..\\Forest.caf"; // only the file part counts
    Start();
    board->LoadAmbientSound();
    ASSERT_NE(Ambient(), nullptr);
    EXPECT_EQ(Ambient()->mMasterVolumeIdx, ZenBoard::kAmbientChannel);
    EXPECT_DOUBLE_EQ(Channel(ZenBoard::kAmbientChannel), 0.6);
    EXPECT_TRUE(board->mMusicOverride);
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.3);
    board->PlayZenNoise();
    EXPECT_TRUE(Ambient()->IsPlaying());

    // The fade sets the loop's volume on every update until the curve ends.
    double low = 1, high = 0;
    for (int i = 0; i < 300; ++i) {
        board->Update();
        EXPECT_DOUBLE_EQ(Ambient()->mVolume, static_cast<double>(board->mAmbienceFade.GetOutVal())) << i;
        low = std::min(low, Ambient()->mVolume);
        high = std::max(high, Ambient()->mVolume);
    }
    EXPECT_LT(low, high);
    EXPECT_FALSE(Vilo::boardapp::IsCurveRunning(board->mAmbienceFade));
    Sounds()->Update();
    EXPECT_GT(Loudness(), 0.0); // the loop is heard
    app->Mute(false);
    Sounds()->Update();
    EXPECT_EQ(Loudness(), 0.0);
    app->Unmute(false);

    // The music moved while the ambience plays: that becomes the ambience's music volume.
    app->SetMusicVolume(0.25);
    board->MusicVolumeChanged();
    EXPECT_DOUBLE_EQ(app->mZenAmbientMusicVolume, 0.25);
    // Ambience off: the music returns to the volume saved when the override began.
    profile.mAmbientSoundOn = false;
    board->LoadAmbientSound();
    EXPECT_FALSE(board->mMusicOverride);
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.8);
    ASSERT_NE(Ambient(), nullptr);
    EXPECT_EQ(Ambient()->mVolume, 0.0);
    // On again, then the board ends: the music is restored once more.
    profile.mAmbientSoundOn = true;
    board->LoadAmbientSound();
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.25);
    End();
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.8);
    EXPECT_DOUBLE_EQ(app->mZenAmbientMusicVolume, 0.25);
}

TEST_F(ZenAmbienceTest, AmbienceLoadsOnlyWhileTheBoardIsOnScreen) {
    profile.mAmbientSoundFile = "Forest.caf";
    Start();
    const struct {
        int state;
        bool loads;
    } cases[] = {{4, true}, {16, true}, {17, true}, {21, true}, {3, false}, {2, false}, {1, false}};
    for (const auto& c : cases) {
        board->mInterfaceState = c.state;
        board->LoadAmbientSound();
        EXPECT_EQ(board->mAmbientInstance != nullptr, c.loads) << c.state;
    }
    // A track that does not load leaves the board silent and ends the override.
    board->mInterfaceState = 21;
    board->LoadAmbientSound();
    EXPECT_TRUE(board->mMusicOverride);
    profile.mAmbientSoundFile = "Missing.caf";
    board->LoadAmbientSound();
    EXPECT_EQ(board->mAmbientInstance, nullptr);
    EXPECT_EQ(board->mAmbientSoundId, -1);
    EXPECT_FALSE(board->mMusicOverride);
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.8);
    board->PlayZenNoise();
    board->StopZenNoise();
}

TEST_F(ZenAmbienceTest, ARandomAmbienceChangesWithEveryLevel) {
    profile.mAmbientSoundFile = "*";
    Start();
    int last = -1;
    for (int level = 0; level < 6; ++level) {
        board->HyperspaceEvent(HYPERSPACEEVENT_FINISHED);
        ASSERT_NE(Ambient(), nullptr) << level;
        EXPECT_TRUE(Ambient()->IsPlaying());
        EXPECT_NE(board->mLastAmbientIdx, last); // never the same track twice running
        last = board->mLastAmbientIdx;
    }
    // One track: every level takes it; none: nothing is chosen.
    app->mAmbientSounds = {L"Coastal.caf"};
    for (int level = 0; level < 2; ++level) {
        board->HyperspaceEvent(HYPERSPACEEVENT_FINISHED);
        EXPECT_EQ(board->mLastAmbientIdx, 0);
        EXPECT_NE(Ambient(), nullptr);
    }
    app->mAmbientSounds.clear();
    board->HyperspaceEvent(HYPERSPACEEVENT_FINISHED);
    EXPECT_EQ(Ambient(), nullptr);
    // A chosen track is not reloaded between levels.
    profile.mAmbientSoundFile = "Forest.caf";
    app->mAmbientSounds = {L"Coastal.caf"};
    board->LoadAmbientSound();
    SoundInstance* chosen = board->mAmbientInstance;
    board->HyperspaceEvent(HYPERSPACEEVENT_FINISHED);
    EXPECT_EQ(board->mAmbientInstance, chosen);
}

TEST_F(ZenAmbienceTest, BreathSoundsPlayOnTheirChannelAtTheCurvesTurnsButNotWhileMuted) {
    const int savedIn = SOUND_BREATH_IN, savedOut = SOUND_BREATH_OUT;
    roots.WriteContent("sounds/breath.caf", Wave(4410));
    ASSERT_TRUE(Sounds()->LoadSound(40, "sounds/breath"));
    SOUND_BREATH_IN = SOUND_BREATH_OUT = 40;
    profile.mAmbientSoundOn = false;
    profile.mBreathModulation = true;
    profile.mBreathSpeed = 1;
    Start();
    auto breathsOver = [&](int updates) {
        int breaths = 0;
        for (int i = 0; i < updates; ++i) {
            SoundInstance* before = board->mBreathInstance;
            board->UpdateBreathing();
            breaths += board->mBreathInstance != before;
        }
        return breaths;
    };
    // One whole breath (in and out) takes 1 / (0.001 + 0.00057) updates.
    EXPECT_GE(breathsOver(700), 1);
    ASSERT_NE(board->mBreathInstance, nullptr);
    EXPECT_EQ(static_cast<CoreAudioSoundInstance*>(board->mBreathInstance)->mMasterVolumeIdx, ZenBoard::kBreathChannel);
    app->Mute(false);
    const float before = board->mBreathCurve.GetInVal();
    EXPECT_EQ(breathsOver(1400), 0);
    EXPECT_NE(board->mBreathCurve.GetInVal(), before); // the curve still moves
    EXPECT_EQ(Channel(ZenBoard::kBreathChannel), 0.0);
    app->Unmute(false);
    EXPECT_DOUBLE_EQ(Channel(ZenBoard::kBreathChannel), app->mZenBreathVolume);
    SOUND_BREATH_IN = savedIn;
    SOUND_BREATH_OUT = savedOut;
}

TEST_F(ZenAmbienceTest, BinauralTonesStartWithTheBoardAndStopWithIt) {
    app->mBinauralManager = std::make_unique<BinauralManager>();
    roots.WriteContent("binaural/Focus.txt", "s: 200-10/50\nNOW s\n");
    roots.WriteContent("Focus.txt", "outside: 300+5/50\nNOW outside\n");
    app->mAffirmationFiles = {L"General.txt", L"Prosperity.txt"};
    profile.mBinauralOn = true;
    // A player without chosen files gets the first of each list.
    Start();
    EXPECT_EQ(profile.mBinauralFile, ZenBoard::BinauralFiles().front());
    EXPECT_EQ(profile.mAffirmationFile, "General.txt");
    End();

    profile.mBinauralFile = "..\\Focus.txt"; // read from the binaural folder only
    Start();
    ASSERT_EQ(app->mBinauralManager->mTimeline.size(), 2u);
    EXPECT_EQ(app->mBinauralManager->mTimeline[1].mSetName, L"s");
    End();
    EXPECT_TRUE(app->mBinauralManager->mTimeline.empty());

    // With the tones off, StartupSBA stops a programme still playing.
    app->mBinauralManager->Load("binaural\\Focus.txt");
    profile.mBinauralOn = false;
    Start();
    board->StartupSBA();
    EXPECT_TRUE(app->mBinauralManager->mTimeline.empty());
}

} // namespace
} // namespace gametest
