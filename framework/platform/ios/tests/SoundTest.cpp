// Sound effects on the host's mixer: loading from disk and from resident
// bytes, instances on 32 channels, their parameters and lifecycle, read from
// the mixed output.

#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/platform/ios/IFileDriver.h"
#include "framework/platform/ios/audio/CoreAudioSoundInstance.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "hostkit/audio/Audio.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

namespace audio = hostkit::audio;

// Mono 44.1 kHz samples: sample k is base + k (a ramp shows the position).
std::vector<int16_t> Ramp(size_t frames, int16_t base) {
    std::vector<int16_t> s(frames);
    for (size_t k = 0; k < frames; ++k) s[k] = static_cast<int16_t>(base + static_cast<int>(k));
    return s;
}

class SoundTest : public hostkit::testing::HostTest {
protected:
    SoundTest() {
        ViloAppBase::InitFileDriver();
        gFileDriver->InitFileDriver(nullptr); // shipped data under this test's content root
        // Neither sound contains a zero sample, so counting the nonzero output samples counts the
        // frames played. The ramp runs from 1000 to 1999.
        WriteSound("sounds/ramp", Ramp(1000, 1000));
        WriteSound("sounds/flat", std::vector<int16_t>(600, 8192));
    }
    ~SoundTest() override { manager.reset(); }

    void WriteSound(const std::string& name, const std::vector<int16_t>& samples, int channels = 1) {
        const std::vector<uint8_t> caf = audio::EncodeCafPcm16(44100, channels, samples);
        roots.WriteContent(name + ".caf", std::string(caf.begin(), caf.end()));
    }

    // The right channel of the mix, scaled back to sample units (pan fully
    // right gives the sample at full scale).
    std::vector<float> Right(uint32_t frames) {
        // The mix is interleaved stereo, left then right, so frame k has its right sample at 2k +
        // 1. Rounding removes the float error and allows exact comparison with the 16-bit source.
        std::vector<float> out(2 * frames);
        audio::RenderFor(frames, out.data());
        std::vector<float> right(frames);
        for (uint32_t k = 0; k < frames; ++k) right[k] = std::round(out[2 * k + 1] * 32768.0f);
        return right;
    }
    static size_t Sounding(const std::vector<float>& v) {
        return static_cast<size_t>(std::count_if(v.begin(), v.end(), [](float x) { return x != 0; }));
    }
    // Reads what the mixer itself holds, not what the instance believes it has set. The bus number
    // is the channel index, so the first instance is on bus 0.
    float Param(uint32_t id, uint32_t bus) {
        float v = 0;
        manager->mMixerUnit->GetParameter(id, bus, v);
        return v;
    }

    std::unique_ptr<CoreAudioSoundManager> manager = std::make_unique<CoreAudioSoundManager>();
};

TEST_F(SoundTest, LoadsFromDiskAndPlaysEveryFrameOnceThroughTheMixer) {
    ASSERT_EQ(GetAppFullPath("x"), roots.Content() + "/x");
    ASSERT_TRUE(manager->LoadSound(3, "sounds/ramp"));
    EXPECT_EQ(manager->GetNumSounds(), 1u);
    EXPECT_EQ(manager->GetFreeSoundId(), 0u);
    EXPECT_EQ(manager->GetSoundInstance(3), nullptr) << "disabled";
    manager->Enable(true);
    SoundInstance* s = manager->GetSoundInstance(3);
    ASSERT_NE(s, nullptr);
    s->SetPan(5000); // azimuth 90: right only
    s->Play(false, true);
    EXPECT_TRUE(s->IsPlaying()) << "before any render cycle";
    // The first cycle only takes up the start request. The tests below therefore render a short
    // block before they look at samples.
    EXPECT_EQ(Sounding(Right(300)), 0u) << "starts after the first cycle";
    // Longer than the sound: exactly 1000 nonzero samples in 1500 frames means that no frame was
    // lost or repeated.
    std::vector<float> played = Right(1500);
    ASSERT_EQ(Sounding(played), 1000u);
    for (size_t k = 0; k < 1000; ++k) ASSERT_EQ(played[k], 1000.0f + float(k)) << k;
    // The second argument of Play was true, so the instance is given back without a call to
    // Release.
    Right(10); // the cycle after the last packet frees the instance
    auto* instance = static_cast<CoreAudioSoundInstance*>(s);
    EXPECT_TRUE(instance->IsFree());
    SoundInstance* reused = manager->GetSoundInstance(3);
    EXPECT_EQ(manager->mChannels[0].load(), reused) << "a finished channel is reused";
    reused->Release();
}

TEST_F(SoundTest, VolumePanAndRateReachTheMixerBus) {
    ASSERT_TRUE(manager->LoadSound(1, "sounds/flat"));
    manager->SetBaseVolume(1, 0.5);
    manager->Enable(true);
    auto* s = static_cast<CoreAudioSoundInstance*>(manager->GetSoundInstance(1));
    ASSERT_NE(s, nullptr);
    s->Play(true, false);
    Right(64);
    // Gain is in decibels: the base volume 0.5 gives 20 * log10(0.5) = -6.0206.
    EXPECT_NEAR(Param(audio::kParamGain, 0), -6.0206, 1e-3);
    struct Case {
        std::function<void()> change;
        uint32_t param;
        float expected;
    };
    // The cases build on each other, so their order matters. Volumes multiply: base 0.5 times 0.5
    // is 0.25, or -12.04 dB, and a master of 0.5 makes it 0.125, or -18.06 dB. Volume 0 has no
    // logarithm and is held at -120. Pan is 0.018 degrees a unit, so -800 gives -14.4, and a base
    // pan of 800 cancels it. The pitch factors are 1.1 for 12 and 0.5 for -12, multiplied by the
    // base rate.
    const Case cases[] = {
        {[&] { s->SetVolume(0.5); }, audio::kParamGain, -12.0412f},
        {[&] { manager->SetVolume(2, 0.5); s->SetMasterVolumeIdx(2); }, audio::kParamGain, -18.0618f},
        {[&] { s->SetVolume(0); }, audio::kParamGain, -120.0f},
        {[&] { s->SetPan(10000); }, audio::kParamAzimuth, 180.0f},
        {[&] { s->SetPan(-800); }, audio::kParamAzimuth, -14.4f},
        {[&] { s->SetBasePan(800); }, audio::kParamAzimuth, 0.0f},
        {[&] { s->AdjustPitch(12); }, audio::kParamRate, 1.1f},
        {[&] { s->AdjustPitch(-12); }, audio::kParamRate, 0.5f},
        {[&] { s->SetBaseRate(2.0); }, audio::kParamRate, 1.0f}, // 2 x the pitch factor 0.5
        {[&] { s->AdjustPitch(12); }, audio::kParamRate, 2.2f},
    };
    for (const Case& c : cases) {
        c.change();
        // Gives the change a render cycle in which to reach the bus before it is read.
        Right(64);
        EXPECT_NEAR(Param(c.param, 0), c.expected, 1e-3) << c.param << " " << c.expected;
    }
    // The instance reports the volume last set on it, without the base or master volume or the
    // -120 floor.
    EXPECT_DOUBLE_EQ(s->GetVolume(), 0.0);
    s->Release();
}

TEST_F(SoundTest, ARetriggerWithinTenUpdatesIsRefusedAndChannelsRunOut) {
    ASSERT_TRUE(manager->LoadSound(2, "sounds/flat"));
    manager->Enable(true);
    SoundInstance* first = manager->GetSoundInstance(2);
    ASSERT_NE(first, nullptr);
    first->Play(true, true);
    SoundInstance* waiting = manager->GetSoundInstance(2);
    ASSERT_NE(waiting, nullptr) << "a start request does not block";
    waiting->Release();
    Right(64); // now playing
    // The same sound is now running and no update has passed since. Nine updates are still too
    // few; after the tenth, instances are given out again.
    EXPECT_EQ(manager->GetSoundInstance(2), nullptr);
    for (int i = 0; i < 9; ++i) manager->Update();
    EXPECT_EQ(manager->GetSoundInstance(2), nullptr);
    manager->Update();
    std::vector<SoundInstance*> held;
    while (SoundInstance* s = manager->GetSoundInstance(2)) held.push_back(s);
    EXPECT_EQ(held.size(), 31u) << "32 channels, one playing";
    held[7]->Release(); // dormant and released: free, its channel taken again
    held[7] = manager->GetSoundInstance(2);
    EXPECT_NE(held[7], nullptr);
    // Slots run from 0 to 4095, so 4096 is the first id out of range.
    EXPECT_FALSE(manager->LoadSound(4096, "sounds/flat"));
    EXPECT_FALSE(manager->SetBaseVolume(4096, 1));
    EXPECT_FALSE(manager->SetBasePan(4096, 1));
    EXPECT_EQ(manager->GetSoundInstance(4096), nullptr);
    // Instances still held become zombies when the channels empty; their
    // holders' releases delete them.
    manager.reset();
    for (SoundInstance* s : held) s->Release();
}

TEST_F(SoundTest, StopPlayLoopAndReleaseWhilePlaying) {
    ASSERT_TRUE(manager->LoadSound(0, "sounds/ramp"));
    manager->Enable(true);
    SoundInstance* s = manager->GetSoundInstance(0);
    s->SetPan(5000);
    s->Play(true, false);
    Right(64);
    // The render above used up the starting cycle, so v[0] is the ramp's first frame. Frame 999 is
    // its last, 1999, and frame 1000 is the first again.
    std::vector<float> v = Right(2500);
    EXPECT_EQ(v[999], 1999.0f);
    EXPECT_EQ(v[1000], 1000.0f) << "loops to the first packet";
    s->Stop();
    // Stop is a request like Play and takes effect with a cycle, so the state is checked after a
    // render.
    Right(64);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Sounding(Right(512)), 0u);
    s->Play(false, false);
    Right(64);
    v = Right(512);
    EXPECT_EQ(v[0], 1000.0f) << "restarts from packet 0";
    s->Release(); // while playing: it ends after the cycle
    Right(64);
    EXPECT_EQ(Sounding(Right(512)), 0u);
    // Play was not asked to give the instance back here; the Release made during playback does so
    // once the sound has ended.
    EXPECT_TRUE(static_cast<CoreAudioSoundInstance*>(s)->IsFree());
}

TEST_F(SoundTest, DisablingKeepsSoundsAndTurnsHeldInstancesIntoZombies) {
    ASSERT_TRUE(manager->LoadSound(0, "sounds/ramp"));
    ASSERT_TRUE(manager->LoadSound(1, "sounds/flat"));
    manager->Enable(true);
    SoundInstance* held = manager->GetSoundInstance(0);
    // The two instances differ in who lets go: this one stays with the test until Release, the
    // other returns itself at its end.
    held->Play(true, false);
    SoundInstance* fireAndForget = manager->GetSoundInstance(1);
    fireAndForget->Play(false, true);
    Right(64);
    manager->Enable(false); // the output stops, every channel empties
    EXPECT_FALSE(held->IsPlaying());
    EXPECT_EQ(manager->GetNumSounds(), 2u);
    EXPECT_EQ(manager->GetSoundInstance(0), nullptr);
    held->Play(true, false); // a zombie plays nothing
    // The pointer must not be used after this, since the release deletes a zombie.
    held->Release();         // and goes away with its holder's release
    manager->Enable(true);
    // Works without loading again, because disabling emptied the channels but kept the sounds.
    SoundInstance* again = manager->GetSoundInstance(0);
    ASSERT_NE(again, nullptr);
    again->Play(false, true);
    Right(64);
    EXPECT_GT(Sounding(Right(512)), 0u);
    // Releasing the sound while it plays empties its channel at once.
    manager->ReleaseSound(0);
    // No short render comes first, unlike after Stop: the very next cycle must already be silent.
    EXPECT_EQ(Sounding(Right(512)), 0u);
    EXPECT_EQ(manager->GetNumSounds(), 1u);
}

TEST_F(SoundTest, LoadByNameUsesTheHighestFreeSlots) {
    // Slots are filled from the top. The second call looks for sounds/flat, finds only
    // sounds/flat.caf stored, and loads the file again into 4094. The third gives the full name,
    // matches both slots and loads nothing.
    EXPECT_EQ(manager->LoadSound(std::string("sounds/flat")), 4095u);
    EXPECT_EQ(manager->LoadSound(std::string("sounds/flat")), 4094u) << "stored names carry .caf";
    EXPECT_EQ(manager->LoadSound(std::string("sounds/flat.caf")), 4094u) << "the lowest slot of that name";
    EXPECT_EQ(manager->LoadSound(std::string("sounds/missing")), SoundManager::kNoSound);
    manager->ReleaseSounds();
    EXPECT_EQ(manager->GetNumSounds(), 0u);
}

// Resident bytes: well-formed, cut at every length, random; a load either
// fails or plays only bytes inside the block.
TEST_F(SoundTest, ResidentBytesLoadOnlyWhenTheSamplesLieInside) {
    const std::vector<uint8_t> caf = audio::EncodeCafPcm16(44100, 1, Ramp(300, 5));
    std::vector<uint8_t> good = caf;
    ASSERT_TRUE(manager->LoadCoreAudioFileFromMemory(5, "good.caf", good.data(), static_cast<uint32_t>(good.size())));
    const CoreAudioSoundBuffer& slot = manager->mSoundBuffers->at(5);
    EXPECT_EQ(slot.GetPacketCount(), 300u);
    EXPECT_FALSE(slot.mOwnsData);
    // 300 mono samples of two bytes are 600 bytes, and they end where the block ends. The slot
    // points into the caller's bytes and does not own them, so good must stay alive and unmoved
    // while the sound is loaded.
    EXPECT_EQ(static_cast<uint8_t*>(slot.GetInterleavedDataPtr()) + 600, good.data() + good.size());
    manager->Enable(true);
    SoundInstance* s = manager->GetSoundInstance(5);
    s->SetPan(5000);
    s->Play(false, true);
    Right(64);
    const std::vector<float> v = Right(400);
    EXPECT_EQ(v[0], 5.0f);
    EXPECT_EQ(v[299], 304.0f) << "big-endian samples read in order";

    // A fixed seed makes the junk blocks the same in each run, so a failure can be repeated.
    std::mt19937 rng(11);
    for (size_t cut = 0; cut < caf.size(); cut += 7) {
        std::vector<uint8_t> bytes(caf.begin(), caf.begin() + static_cast<long>(cut));
        if (manager->LoadCoreAudioFileFromMemory(6, "cut.caf", bytes.data(), static_cast<uint32_t>(bytes.size()))) {
            const CoreAudioSoundBuffer& b = manager->mSoundBuffers->at(6);
            // A cut block may load or fail. What counts is that the end of the samples never lies
            // past the end of the bytes given.
            EXPECT_LE(static_cast<uint8_t*>(b.GetInterleavedDataPtr()) + b.GetInterleavedDataSize(),
                      bytes.data() + bytes.size());
        }
        // Slot 6 may point into bytes, which is gone at the end of this round, so it is released
        // first. The call is also made when the load has failed.
        manager->ReleaseSound(6);
        std::vector<uint8_t> junk(cut + 64);
        for (uint8_t& b : junk) b = static_cast<uint8_t>(rng());
        EXPECT_FALSE(manager->LoadCoreAudioFileFromMemory(7, "junk.caf", junk.data(), static_cast<uint32_t>(junk.size())));
    }
}

TEST_F(SoundTest, DamagedFilesOnDiskFailToLoad) {
    const std::vector<uint8_t> caf = audio::EncodeCafPcm16(44100, 1, Ramp(300, 5));
    roots.WriteContent("cut.caf", std::string(caf.begin(), caf.end() - 100));
    roots.WriteContent("junk.caf", std::string(500, 'x'));
    roots.WriteContent("empty.caf", "");
    // The first two files exist with contents that are no sound; the third was never written.
    for (const char* name : {"junk", "empty", "missing"}) EXPECT_FALSE(manager->LoadSound(0, name)) << name;
    EXPECT_EQ(manager->GetNumSounds(), 0u);
    // A file cut inside its samples loads at most the samples it holds.
    if (manager->LoadSound(0, "cut")) {
        // The 100 bytes cut off are 50 samples, which leaves 250 of the 300.
        EXPECT_LE(manager->mSoundBuffers->at(0).GetPacketCount(), 250u);
    }
}

} // namespace
} // namespace Vilo
