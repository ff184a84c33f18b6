// Streamed music on the host's queue: songs read from files in buffers,
// faded in update steps, changed, looped, refused when their format differs,
// unloaded while playing; read from the mixed output.

#include <gmock/gmock.h>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/IFileDriver.h"
#include "framework/platform/ios/audio/CoreAudioMusicInterface.h"
#include "framework/platform/ios/audio/CoreAudioMusicStream.h"
#include "hostkit/audio/Audio.h"
#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

namespace audio = hostkit::audio;

class MusicTest : public hostkit::testing::HostTest {
protected:
    MusicTest() {
        ViloAppBase::InitFileDriver();
        gFileDriver->InitFileDriver(nullptr);
        Song("music/a.caf", 1000, 30000, 1);
        Song("music/b.caf", 2000, 30000, 1);
        Song("music/stereo.caf", 3000, 100, 2);
        music.SetVolume(1.0);
    }
    // A mono song of constant value: every sample says which song plays.
    void Song(const std::string& name, int16_t value, size_t frames, int channels) {
        const std::vector<uint8_t> caf =
            audio::EncodeCafPcm16(44100, channels, std::vector<int16_t>(frames * size_t(channels), value));
        roots.WriteContent(name, std::string(caf.begin(), caf.end()));
    }
    // The left channel of the next frames, in sample units, after the queue
    // has refilled what earlier cycles used.
    std::vector<int> Left(uint32_t frames) {
        audio::testing::SettleQueues();
        std::vector<float> out(2 * frames);
        audio::RenderFor(frames, out.data());
        std::vector<int> left(frames);
        for (uint32_t k = 0; k < frames; ++k) left[k] = static_cast<int>(std::lround(out[2 * k] * 32768.0f));
        return left;
    }
    // Renders in slices until the song value shows (or a limit passes).
    bool Hears(int value, int slices = 40) {
        for (int i = 0; i < slices; ++i) {
            const std::vector<int> v = Left(1024);
            if (std::count(v.begin(), v.end(), value) > 512) return true;
        }
        return false;
    }

    CoreAudioMusicInterface music;
};

TEST(CopyAudioQueueBufferTest, CopiesOnlyIntoABufferWithRoom) {
    struct Case {
        uint32_t destCapacity, sourceBytes;
        bool copied;
    };
    for (const Case c : {Case{8, 8, true}, Case{16, 5, true}, Case{16, 0, true}, Case{4, 5, false}}) {
        std::vector<uint8_t> from(c.sourceBytes, 0xAB), to(c.destCapacity, 0x11);
        audio::Queue::Buffer source{from.data(), c.sourceBytes, c.sourceBytes};
        audio::Queue::Buffer dest{to.data(), c.destCapacity, 3};
        EXPECT_EQ(CopyAudioQueueBuffer(&dest, &source), c.copied) << c.destCapacity << " <- " << c.sourceBytes;
        EXPECT_EQ(dest.bytes, c.copied ? c.sourceBytes : 3u);
        const size_t written = c.copied ? c.sourceBytes : 0;
        EXPECT_EQ(std::count(to.begin(), to.end(), 0xAB), static_cast<long>(written));
        EXPECT_EQ(std::count(to.begin(), to.end(), 0x11), static_cast<long>(c.destCapacity - written));
    }
}

TEST_F(MusicTest, PlaysFadesAndChangesSongsInUpdateSteps) {
    ASSERT_TRUE(music.LoadMusic(1, "music//a.caf"));
    ASSERT_TRUE(music.LoadMusic(2, "music/b.caf"));
    music.PlayMusic(1, 0, 10.0f, 0.0f, true);
    EXPECT_FALSE(music.IsPlaying(1)) << "disabled: only remembered";
    music.Enable(true);
    EXPECT_TRUE(music.IsPlaying(1));
    music.Update();
    EXPECT_TRUE(Hears(1000));
    music.PlayMusic(2, 0, 10.0f, 5.0f, false);
    EXPECT_EQ(music.mNextStream, music.mStreams.at(2).get());
    // Ten steps down; the step that would pass 0 stops the song instead, and
    // the same update fades the next one in.
    int steps = 0;
    for (; steps < 20 && !music.IsPlaying(2); ++steps) {
        EXPECT_TRUE(music.IsPlaying(1)) << steps;
        music.Update();
    }
    EXPECT_EQ(steps, 11);
    for (int i = 0; i < 6; ++i) music.Update();
    EXPECT_NEAR(music.mQueueVolume, 1.0, 1e-9);
    EXPECT_TRUE(Hears(2000));
    // Not looping: the song ends, the queue stops and nothing plays.
    for (int i = 0; i < 60 && music.IsPlaying(2); ++i) Left(1024);
    audio::testing::SettleQueues();
    EXPECT_FALSE(music.IsPlaying(2));
    EXPECT_EQ(music.mQueueRunning.load(), 0u);
}

TEST_F(MusicTest, DisablingStopsAndEnablingReplaysTheLastRequest) {
    ASSERT_TRUE(music.LoadMusic(1, "music/a.caf"));
    music.Enable(true);
    music.PlayMusic(1, 0, 0.0f, 0.0f, true);
    music.Update();
    EXPECT_TRUE(Hears(1000));
    music.Enable(false);
    EXPECT_FALSE(music.IsPlaying(1));
    EXPECT_FALSE(music.mQueue);
    EXPECT_EQ(Left(512), std::vector<int>(512, 0));
    music.Enable(true);
    EXPECT_TRUE(music.IsPlaying(1));
    music.Update();
    EXPECT_TRUE(Hears(1000));
    music.StopMusic(0.0f); // forgets the song
    music.Enable(false);
    music.Enable(true);
    EXPECT_FALSE(music.IsPlaying(1));
}

TEST_F(MusicTest, ASongOfAnotherFormatOrAMissingFileIsRefused) {
    hostkit::log::Capture(true);
    ASSERT_TRUE(music.LoadMusic(1, "music/a.caf"));
    EXPECT_FALSE(music.LoadMusic(3, "music/stereo.caf"));
    const std::vector<hostkit::log::Line> lines = hostkit::log::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("music/stereo.caf"), std::string::npos) << "the file is named";
    EXPECT_FALSE(music.LoadMusic(4, "music/missing.caf"));
    EXPECT_EQ(music.mStreams.size(), 1u);
}

TEST_F(MusicTest, UnloadingOrReloadingThePlayingSongStopsTheQueueFirst) {
    ASSERT_TRUE(music.LoadMusic(1, "music/a.caf"));
    music.Enable(true);
    music.PlayMusic(1, 0, 0.0f, 0.0f, true);
    music.Update();
    EXPECT_TRUE(Hears(1000));
    ASSERT_TRUE(music.LoadMusic(1, "music/b.caf")); // the old stream is closed
    EXPECT_FALSE(music.IsPlaying(1));
    EXPECT_EQ(Left(512), std::vector<int>(512, 0));
    music.PlayMusic(1, 0, 0.0f, 0.0f, true);
    music.Update();
    EXPECT_TRUE(Hears(2000));
    music.UnloadAllMusic();
    EXPECT_TRUE(music.mStreams.empty());
    EXPECT_EQ(Left(512), std::vector<int>(512, 0));
}

} // namespace
} // namespace Vilo
