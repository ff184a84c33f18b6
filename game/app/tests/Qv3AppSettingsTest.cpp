// The game's stored settings, the "GameData" summary, the command-line
// switches and the software-rendering fallback.

#include "game/app/Qv3App.h"

#include "framework/foundation/Buffer.h"
#include "framework/graphics/Graphics.h"
#include "game/player/Profile.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class Qv3AppSettingsTest : public GameAppTest {
protected:
    Qv3AppSettingsTest() { app->SetString("RegistryKey", L"tandrel\\ios\\Qv3"); }
    ~Qv3AppSettingsTest() override {
        if (app->mProfile == &profile) app->mProfile = nullptr;
    }
    Profile profile;
};

TEST_F(Qv3AppSettingsTest, VolumesAreStoredInHundredthsAndReadBackClamped) {
    app->mVoiceVolume = 0.999;
    app->mZenBreathVolume = 0.37;
    app->WriteToRegistry();
    int stored = 0;
    ASSERT_TRUE(app->RegistryReadInteger("VoiceVolume", &stored));
    EXPECT_EQ(stored, 99);
    app->mZenBreathVolume = 0;
    app->RegistryWriteInteger("ZenAmbientVolume", 250); // outside input: clamped
    app->RegistryWriteInteger("ZenBinauralVolume", -40);
    app->ReadFromRegistry();
    EXPECT_DOUBLE_EQ(app->mZenBreathVolume, 0.37);
    EXPECT_DOUBLE_EQ(app->mZenAmbientVolume, 1.0);
    EXPECT_DOUBLE_EQ(app->mZenBinauralVolume, 0.0);
    app->WriteToRegistry();
    ASSERT_TRUE(app->RegistryReadInteger("ZenBreathVolume", &stored));
    EXPECT_EQ(stored, 37);
}

TEST_F(Qv3AppSettingsTest, MissingKeysKeepTheDefaultsAndTheOtherValuesRoundTrip) {
    app->ReadFromRegistry();
    EXPECT_DOUBLE_EQ(app->mVoiceVolume, 0.85);
    EXPECT_DOUBLE_EQ(app->mZenAmbientMusicVolume, 0.0);
    EXPECT_TRUE(app->mAnimateBackground);
    app->mAnimateBackground = false;
    app->mClientId = "client-7";
    app->mTipIndex = 12;
    app->WriteToRegistry();
    app->mAnimateBackground = true;
    app->mClientId.clear();
    app->mTipIndex = 0;
    app->ReadFromRegistry();
    EXPECT_FALSE(app->mAnimateBackground);
    EXPECT_EQ(app->mClientId, "client-7");
    EXPECT_EQ(app->mTipIndex, 12);
}

TEST_F(Qv3AppSettingsTest, AStoredArtResCountsOnlyWhenNotFixedAndOneOfTheLayouts) {
    for (auto [stored, expected] : {std::pair{1200, 1200}, {600, 600}, {0, 768}, {-5, 768}, {2000, 768}}) {
        app->mArtRes = 768;
        app->mWidth = 1024;
        app->mHeight = 768;
        app->RegistryWriteInteger("ArtRes", stored);
        app->mArtResFixed = false;
        app->ReadFromRegistry();
        EXPECT_EQ(app->mArtRes, expected) << stored;
        EXPECT_EQ(app->mHeight, expected);
        EXPECT_EQ(app->mWidth, expected * 4 / 3);
    }
    app->mArtRes = 768;
    app->mArtResFixed = true; // the constructor's choice stands
    app->RegistryWriteInteger("ArtRes", 1200);
    app->ReadFromRegistry();
    EXPECT_EQ(app->mArtRes, 768);
}

TEST_F(Qv3AppSettingsTest, GameDataSummarisesTheProfileIn19Bytes) {
    app->mProfile = &profile;
    profile.mName = L"Ann";
    profile.mNumericTag = L"81985529216486895"; // 0x0123456789ABCDEF
    profile.mProfileNames = {L"Ann", L"Bob"};
    struct Case {
        int seconds, counter1, counter2;
        int64_t rankPoints;
        int minutes, out1, out2, rank;
    };
    const Case cases[] = {{70000 * 60, 5, 70000, 1999, 65535, 5, 65535, 1},
                          {65534 * 60 + 59, 0, 65535, 123456, 65534, 0, 65535, 123},
                          {3932160, -3, 0, 0, 65535, 0, 0, 0}};
    for (const Case& c : cases) {
        profile.GetLiveStats()[0] = c.seconds;
        profile.mGameData1 = c.counter1;
        profile.mGameData2 = c.counter2;
        profile.mRankPoints = c.rankPoints;
        Buffer data;
        app->MakeGameData(data);
        ASSERT_EQ(data.GetDataLen(), 19);
        EXPECT_EQ(static_cast<uint32_t>(data.ReadInt32()), 0x89ABCDEFu);
        EXPECT_EQ(data.ReadInt32(), 0x01234567);
        EXPECT_EQ(data.ReadByte(), 2);
        EXPECT_EQ(static_cast<uint16_t>(data.ReadInt16()), c.minutes) << c.seconds;
        EXPECT_EQ(static_cast<uint16_t>(data.ReadInt16()), c.out1);
        EXPECT_EQ(static_cast<uint16_t>(data.ReadInt16()), c.out2);
        EXPECT_EQ(data.ReadInt32(), c.rank);
    }
    app->WriteToRegistry();
    ViloString lastUser;
    ASSERT_TRUE(app->RegistryReadString("LastUser", &lastUser));
    EXPECT_EQ(lastUser, L"Ann");
}

TEST_F(Qv3AppSettingsTest, WithoutAProfileNeitherGameDataNorLastUserIsWritten) {
    app->WriteToRegistry();
    ViloString lastUser;
    EXPECT_FALSE(app->RegistryReadString("LastUser", &lastUser));
    EXPECT_TRUE(app->RegistryReadString("ClientId", &lastUser));
}

TEST_F(Qv3AppSettingsTest, SwitchesSetTheLayoutTheWebRootAndAreConsumed) {
    struct Case {
        const char* name;
        int artRes, width, height;
    };
    for (const Case& c : {Case{"-600", 600, 800, 600}, Case{"-768", 768, 1024, 768}, Case{"-1200", 1200, 1600, 1200}}) {
        app->mArtResFixed = false;
        app->HandleCmdLineParam(c.name, "");
        EXPECT_EQ(app->mArtRes, c.artRes);
        EXPECT_EQ(app->mWidth, c.width);
        EXPECT_EQ(app->mHeight, c.height);
        EXPECT_TRUE(app->mArtResFixed);
    }
    app->HandleCmdLineParam("-webroot", "https://pages.example");
    EXPECT_EQ(app->mWebRoot, "https://pages.example");
    EXPECT_TRUE(app->mWebRootOverridden);
    for (const char* consumed : {"-zen", "-classic", "-speed", "-quest", "-testbkg"})
        app->HandleCmdLineParam(consumed, "x");
    EXPECT_EQ(app->mTestBackground, "x");
    app->HandleCmdLineParam("-wide", "");
    EXPECT_EQ(app->mMinAspect.mNumerator * 1200, app->mMinAspect.mDenominator * 1920);
}

TEST_F(Qv3AppSettingsTest, WithoutAcceleratedDrawingTheFallbackPicks600OrAsksForARestart) {
    ASSERT_FALSE(app->Is3DAccelerated()); // the test application has no 3D device
    app->Done3dTesting();
    EXPECT_EQ(app->mArtRes, 600);
    EXPECT_EQ(app->mWidth, 800);
    EXPECT_EQ(app->mHeight, 600);
    app->mWanted3D = true;
    app->mMaxArtRes = 1200;
    app->Set3DAcclerated(false, false);
    EXPECT_EQ(app->mArtRes, 768); // written as "ArtRes" at the next save
    EXPECT_TRUE(app->mWantArtResWritten);
    EXPECT_TRUE(app->ShouldReInit());
    EXPECT_TRUE(app->IsShuttingDown());
    app->WriteToRegistry();
    int stored = 0;
    ASSERT_TRUE(app->RegistryReadInteger("ArtRes", &stored));
    EXPECT_EQ(stored, 768);

    app->mWantArtResWritten = app->mReInit = false;
    app->mMaxArtRes = 768;
    app->Set3DAcclerated(false, false);
    EXPECT_EQ(app->mArtRes, 600);
    bool is3D = true;
    ASSERT_TRUE(app->RegistryReadBoolean("Is3D", &is3D));
    EXPECT_FALSE(is3D);
    EXPECT_TRUE(app->ShouldReInit());
}

TEST_F(Qv3AppSettingsTest, PreDeviceHookRemembersThe3DWishAndTheLargestArtRes) {
    app->mArtRes = 1200;
    app->PreDDInterfaceInitHook();
    EXPECT_EQ(app->mMaxArtRes, 1200);
    app->mArtRes = 600;
    app->PreDDInterfaceInitHook();
    EXPECT_EQ(app->mMaxArtRes, 1200);
    EXPECT_EQ(app->mWanted3D, gIs3D);
}

} // namespace
} // namespace gametest
