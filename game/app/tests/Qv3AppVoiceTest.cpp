// Voice-overs: one playing and one waiting; an interrupting voice fades the
// playing one out, any other waits until it has finished.

#include <string>

#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/PopupTestKit.h"

namespace gametest {
namespace {

class Qv3AppVoiceTest : public PopupAppTest {
protected:
    Qv3AppVoiceTest() {
        static_cast<CoreAudioSoundManager*>(app->mSoundManager)->Enable(true);
        Content("sounds/a.caf", Wave(441000)); // WAV bytes: the decoder reads the header
        Content("sounds/b.caf", Wave(441000));
        a = static_cast<int>(app->mSoundManager->LoadSound("sounds/a"));
        b = static_cast<int>(app->mSoundManager->LoadSound("sounds/b"));
    }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) app->UpdateFrames();
    }
    int a = -1, b = -1;
};

TEST_F(Qv3AppVoiceTest, AnInterruptingVoiceFadesThePlayingOneOutAndThenPlays) {
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    app->PlayVoice(a, 0, 1.0, -1);
    EXPECT_NE(app->mQueuedVoice, nullptr);
    EXPECT_EQ(app->mVoice, nullptr); // started by the update step
    Step();
    ASSERT_NE(app->mVoice, nullptr);
    EXPECT_EQ(app->mVoiceId, a);
    EXPECT_TRUE(app->mVoice->IsPlaying());

    app->PlayVoice(b, 0, 1.0, -2);
    EXPECT_TRUE(app->mFadeVoice);
    Step();
    EXPECT_NEAR(app->mVoice->GetVolume(), 0.95, 1e-6);
    Step(25); // faded out by 0.05 a step, released, then b plays
    ASSERT_NE(app->mVoice, nullptr);
    EXPECT_EQ(app->mVoiceId, b);
    EXPECT_EQ(app->mQueuedVoice, nullptr);
    EXPECT_FALSE(app->mFadeVoice);
}

TEST_F(Qv3AppVoiceTest, AnotherVoiceWaitsAndAQueuedOneIsReplacedUnheard) {
    ASSERT_GE(a, 0);
    app->PlayVoice(a, 0, 1.0, -1);
    Step();
    ASSERT_NE(app->mVoice, nullptr);
    app->PlayVoice(b, 0, 1.0, 12345); // names no voice: it waits
    EXPECT_FALSE(app->mFadeVoice);
    app->PlayVoice(a, 0, 1.0, a); // replaces the waiting b and cuts the playing a short
    EXPECT_EQ(app->mQueuedVoiceId, a);
    EXPECT_TRUE(app->mFadeVoice);
    Step(5);
    EXPECT_EQ(app->mVoiceId, a);
    ASSERT_NE(app->mVoice, nullptr);
    EXPECT_NEAR(app->mVoice->GetVolume(), 0.75, 1e-6);
}

TEST_F(Qv3AppVoiceTest, NoVoiceIsQueuedWhileMutedOrSuppressed) {
    app->mSoundsSuppressed = true;
    app->PlayVoice(a, 0, 1.0, -2);
    EXPECT_EQ(app->mQueuedVoice, nullptr);
    app->mSoundsSuppressed = false;
    app->Mute(false);
    app->PlayVoice(a, 0, 1.0, -2);
    EXPECT_EQ(app->mQueuedVoice, nullptr);
    app->Unmute(false);
    app->PlayVoice(a, 0, 1.0, -2);
    EXPECT_NE(app->mQueuedVoice, nullptr);
}

} // namespace
} // namespace gametest
