#include "framework/app/ResourceManager.h"

#include <thread>
#include <utility>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "framework/render/DeviceImage.h"
#include "hostkit/testing/Testing.h"

namespace {

using Vilo::ResourceManager;
using Vilo::ResType_Image;

const char* const kManifest = R"(<?xml version="1.0"?>
<ResourceManifest version="2">
  <Resources id="Init">
    <SetDefaults path="images\" idprefix="IMAGE_"/>
    <Image id="LOGO" path="logo" x="3" y="-4"/>
    <Image path="noid"/>
  </Resources>
  <Resources id="Game" parent="Init">
    <Image id="GEM" path="gem" rows="2" cols="1" anim="PingPong" framedelay="5"/>
    <Image id="GEM_COPY" path="gem"/>
    <Image id="PROG" path="!program"/>
    <SetDefaults path="sounds" idprefix="SOUND_"/>
    <Sound path="sounds/boom.ogg" volume="0.5" pan="-20"/>
    <File id="DATA" path="data.bin"/>
  </Resources>
  <Resources id="Hd" res="960" loc="ENUS">
    <SetDefaults path="images" idprefix="IMAGE_"/>
    <Image id="LOGO" path="logo"/>
  </Resources>
  <Resources id="Fr" loc="FRFR">
    <Image id="FR" path="fr"/>
  </Resources>
  <CompositeResources id="Menu">
    <Group id="Fr" loc="FRFR"/>
    <Group id="Init" res="480"/>
    <Group id="Game"/>
  </CompositeResources>
</ResourceManifest>
)";

class ResourceManagerTest : public hostkit::testing::HostTest {
protected:
    ResourceManagerTest()
    {
        std::swap(app.mResourceManager, mSavedManager); // the test's manager stands in for the app's own
        for (const char* name : {"logo", "gem", "fr"})
            WritePng(std::string("images/") + name + ".png", 4, 2);
    }
    ~ResourceManagerTest() override { app.mResourceManager = mSavedManager; }

    void WritePng(const std::string& path, int w, int h)
    {
        roots.WriteContent(path, ""); // makes the folders
        ImageLib::Image image(w, h);
        for (int i = 0; i < w * h; ++i)
            image.GetBits()[i] = 0xFF000000u | uint32_t(i * 0x010203);
        ASSERT_TRUE(ImageLib::WritePNGImage(roots.Content() + "/" + path, &image));
    }

    bool Parse(const std::string& text)
    {
        roots.WriteContent("properties/resources.xml", text);
        return manager.ParseResourcesFile("properties/resources.xml");
    }

    ResourceManager::BaseRes* Res(const std::string& id, int type = ResType_Image)
    {
        return manager.GetBaseRes(type, id);
    }

    Vilo::ViloAppBase app;
    ResourceManager manager{&app};
    ResourceManager* mSavedManager = &manager;
};

TEST_F(ResourceManagerTest, ManifestDeclaresRecordsWithDefaultsAndQualifiers)
{
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();

    ResourceManager::BaseRes* logo = Res("IMAGE_LOGO");
    ASSERT_NE(logo, nullptr);
    EXPECT_STREQ(logo->mPath, "images/logo");
    EXPECT_EQ(manager.GetImageOffset("IMAGE_LOGO").x, 3);
    EXPECT_EQ(manager.GetImageOffset("IMAGE_LOGO").y, -4);
    EXPECT_EQ(manager.mResMaps[ResType_Image].count("IMAGE_LOGO|960||454e5553"), 1u);
    EXPECT_EQ(Res("IMAGE_NOID"), nullptr); // an image without id is skipped silently

    // Defaults carry over into the next group; a sound without id takes its file stem.
    auto* sound = static_cast<ResourceManager::SoundRes*>(Res("SOUND_boom", Vilo::ResType_Sound));
    ASSERT_NE(sound, nullptr);
    EXPECT_STREQ(sound->mPath, "sounds/sounds/boom.ogg");
    EXPECT_DOUBLE_EQ(sound->mVolume, 0.5);
    EXPECT_EQ(sound->mPan, -20);
    EXPECT_STREQ(Res("SOUND_DATA", Vilo::ResType_GenericResFile)->mResGroup, "Game");

    auto* gem = static_cast<ResourceManager::ImageRes*>(Res("IMAGE_GEM"));
    EXPECT_EQ(gem->mAnimInfo.mPlayMode, Vilo::AnimInfo::ANIM_PINGPONG);
    EXPECT_EQ(gem->mRows, 2);
    EXPECT_TRUE(Res("IMAGE_PROG")->mFromProgram);

    // Group counts: Game's own records (the program one excluded when filtering) and
    // the groups naming "Init" as parent.
    EXPECT_EQ(manager.GetNumResources("Game", true, true), 4);
    EXPECT_EQ(manager.GetNumResources("Init", false, false), 5);
    EXPECT_EQ(manager.GetNumResources("", false, false), 8);
    EXPECT_EQ(manager.GetLocaleFolder(true), "locales/EN-US/");
}

TEST_F(ResourceManagerTest, QualifiedIdsWinForTheRunsArtResolutionAndLocale)
{
    manager.mArtRes = 960;
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();
    EXPECT_STREQ(Res("IMAGE_LOGO")->mResGroup, "Hd");
    EXPECT_STREQ(Res("IMAGE_GEM")->mResGroup, "Game");
}

TEST_F(ResourceManagerTest, MalformedManifestsFailNamingTheFault)
{
    struct Case {
        const char* text;
        const char* error; // exact text, or a part of the reader's text when partial
        bool partial;
    };
    const Case cases[] = {
        {"<ResourceManifest><Resources id=\"A\"><File path=\"a\"/></Resources></ResourceManifest>",
         "Expecting ResourceManifest tag with version 2; please make sure your version of ZuvizoriVad3 is current",
         false},
        {"<Other/>", "Expecting ResourceManifest tag", false},
        {"<ResourceManifest version=\"2\"><Foo/></ResourceManifest>", "Invalid Section 'Foo'", false},
        {"<ResourceManifest version=\"2\"><Resources id=\"\"></Resources></ResourceManifest>", "No id specified.",
         false},
        {"<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"X\" path=\"x\"/><Font id=\"F\" path=\"f\"/>"
         "</Resources><Resources id=\"B\"><Font id=\"F\" path=\"g\"/></Resources></ResourceManifest>",
         "Resource already defined.", false},
        {"<ResourceManifest version=\"2\"><Resources id=\"A\"><Sound id=\"S\"/></Resources></ResourceManifest>",
         "No path specified.", false},
        {"<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"X\" path=\"x\" anim=\"bounce\"/>"
         "</Resources></ResourceManifest>",
         "Invalid animation type.", false},
        {"<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"X\" path=\"x\" rows=\"3\" cols=\"3\" "
         "volumemap=\"1\"/></Resources></ResourceManifest>",
         "Invalid VolumeMap definition; must have a pow2 cell count (check rows & cols values).", false},
        {"<ResourceManifest version=\"2\"><Resources id=\"A\"><Font id=\"F\" path=\"!sys:Arial\"/></Resources>"
         "</ResourceManifest>",
         "SysFont needs point size", false},
        {"<ResourceManifest version=\"2\"><CompositeResources id=\"C\">stray</CompositeResources></ResourceManifest>",
         "Element Not Expected 'stray'", false},
        {"<ResourceManifest version=\"2\"><CompositeResources id=\"C\"><Res/></CompositeResources></ResourceManifest>",
         "Invalid Section 'Res' within CompositeGroup", false},
        {"<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"X\" path=\"x\"></Resources>", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ResourceManager fresh(&app);
        roots.WriteContent("properties/bad.xml", c.text);
        EXPECT_FALSE(fresh.ParseResourcesFile("properties/bad.xml"));
        EXPECT_TRUE(fresh.HadError());
        if (c.partial)
            EXPECT_FALSE(fresh.GetErrorText().empty());
        else
            EXPECT_EQ(fresh.GetErrorText(), c.error);
    }
    ResourceManager missing(&app);
    EXPECT_FALSE(missing.ParseResourcesFile("properties/missing.xml"));
    EXPECT_EQ(missing.GetErrorText(), "Resource file not found: properties/missing.xml");
}

TEST_F(ResourceManagerTest, FailedParseKeepsRecordsReadSoFarAndTheFirstRecord)
{
    EXPECT_FALSE(Parse("<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"X\" path=\"x\" "
                       "cubemap=\"1\" rows=\"3\" cols=\"3\"/><Font id=\"F\" path=\"f\"/></Resources>"
                       "<Resources id=\"B\"><Font id=\"F\" path=\"g\"/></Resources></ResourceManifest>"));
    EXPECT_EQ(manager.GetErrorText(), "Invalid CubeMap definition; must have 6 cells (check rows & cols values).");
    EXPECT_NE(Res("X"), nullptr); // stays in its map and group
    EXPECT_EQ(Res("F", Vilo::ResType_Font), nullptr);
}

TEST_F(ResourceManagerTest, GroupsLoadUnloadAndReloadWithSharedCountedImages)
{
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();
    Vilo::Image* gemGlobal = reinterpret_cast<Vilo::Image*>(0x1);
    manager.RegisterGlobalPtr("IMAGE_GEM", &gemGlobal);

    ASSERT_TRUE(manager.LoadResources("Init")) << manager.GetErrorText();
    // Sounds have no loader here: the test supplies Game's sound by program.
    manager.mResMaps[Vilo::ResType_Sound].begin()->second->mFromProgram = true;
    ASSERT_TRUE(manager.LoadResources("Game")) << manager.GetErrorText();

    Vilo::DeviceImage* gem = manager.GetImage("IMAGE_GEM");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gemGlobal, gem);
    EXPECT_EQ(gem->GetWidth(), 4);
    EXPECT_EQ(gem->mCelRows, 2);
    ASSERT_NE(gem->mAnim, nullptr);
    // Two records of one file share one image, counted once per holder.
    Vilo::SharedImageRef copy = manager.GetImage("IMAGE_GEM_COPY");
    EXPECT_EQ(static_cast<Vilo::DeviceImage*>(copy), gem);
    EXPECT_EQ(copy.mShared->mHolders.load(), 3);
    copy.Release();
    EXPECT_NE(manager.GetGenericResFileThrow("SOUND_DATA"), nullptr);

    manager.DeleteResources("Game");
    EXPECT_EQ(manager.GetImage("IMAGE_GEM").mShared, nullptr);
    EXPECT_EQ(gemGlobal, nullptr);
    EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 0);
    EXPECT_NE(static_cast<Vilo::DeviceImage*>(manager.GetImage("IMAGE_LOGO")), nullptr); // Init stays

    ASSERT_TRUE(manager.LoadResources("Game")) << manager.GetErrorText();
    EXPECT_NE(gemGlobal, nullptr);
    EXPECT_EQ(gemGlobal->GetWidth(), 4);
}

TEST_F(ResourceManagerTest, StepLoadingCountsRealLoadsAndTwiceLoadedGroupsStay)
{
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();
    manager.mResMaps[Vilo::ResType_Sound].begin()->second->mFromProgram = true;
    manager.LoadImage("IMAGE_GEM");
    manager.StartLoadResources("Game", false);
    int steps = 0;
    while (manager.LoadNextResource())
        ++steps;
    EXPECT_FALSE(manager.HadError()) << manager.GetErrorText();
    EXPECT_EQ(steps, 2); // GEM_COPY and DATA; GEM was held, PROG and the sound supplied by program

    // Loaded twice, deleted once: still loaded.
    ASSERT_TRUE(manager.LoadResources("Game"));
    manager.DeleteResources("Game");
    EXPECT_NE(static_cast<Vilo::DeviceImage*>(manager.GetImage("IMAGE_GEM_COPY")), nullptr);
    EXPECT_EQ(Res("IMAGE_GEM_COPY")->mRefCount, 1);
}

TEST_F(ResourceManagerTest, MissingResourceFailsNamingItAndUnloadsNothingElse)
{
    ASSERT_TRUE(Parse(R"(<ResourceManifest version="2">
      <Resources id="Ok"><Image id="LOGO" path="images/logo"/></Resources>
      <Resources id="Bad"><Image id="A" path="images/gem"/><Image id="GONE" path="images/gone"/>
        <Image id="C" path="images/fr"/></Resources>
      </ResourceManifest>)"));
    ASSERT_TRUE(manager.LoadResources("Ok"));
    EXPECT_FALSE(manager.LoadResources("Bad"));
    EXPECT_NE(manager.GetErrorText().find("images/gone"), std::string::npos) << manager.GetErrorText();
    EXPECT_NE(static_cast<Vilo::DeviceImage*>(manager.GetImage("LOGO")), nullptr);
    EXPECT_NE(static_cast<Vilo::DeviceImage*>(manager.GetImage("A")), nullptr);
    EXPECT_EQ(manager.GetImage("C").mShared, nullptr); // the group load stopped at the failure

    EXPECT_EQ(manager.GetImageThrow("NOPE", 0, true).mShared, nullptr);
    EXPECT_TRUE(manager.LoadResources("Ok"));
    manager.GetImageThrow("NOPE", 0, false);
    EXPECT_EQ(manager.GetErrorText(), "Image resource not found: NOPE");
}

TEST_F(ResourceManagerTest, CompositeLoadsMatchingSubGroupsAndDeletesThemAll)
{
    manager.mArtRes = 960;
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();
    manager.mResMaps[Vilo::ResType_Sound].begin()->second->mFromProgram = true;
    ASSERT_TRUE(manager.LoadResources("Menu")) << manager.GetErrorText();
    EXPECT_EQ(manager.mResMaps[ResType_Image]["IMAGE_FR||46524652"]->mRefCount, 0); // FRFR is not this run's
    EXPECT_EQ(manager.mResMaps[ResType_Image]["IMAGE_LOGO"]->mRefCount, 0); // Init is for 480
    EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 1);

    ASSERT_TRUE(manager.LoadResources("Init"));
    manager.DeleteResources("menu"); // composite names ignore case; every sub-group is released
    EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 0);
    EXPECT_EQ(manager.mResMaps[ResType_Image]["IMAGE_LOGO"]->mRefCount, 0);
}

TEST_F(ResourceManagerTest, HandlesCountReferencesAndConvertByType)
{
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();
    Vilo::ResourceRef none = manager.GetImageRef("UNDECLARED");
    EXPECT_FALSE(none.HasResource());
    EXPECT_EQ(static_cast<Vilo::Image*>(none), nullptr);
    none.Release();

    Vilo::Image* gemGlobal = nullptr;
    manager.RegisterGlobalPtr("IMAGE_GEM", &gemGlobal);
    {
        Vilo::ResourceRef ref = manager.GetImageRef(gemGlobal);
        ASSERT_TRUE(ref.HasResource());
        EXPECT_NE(static_cast<Vilo::Image*>(ref), nullptr);
        EXPECT_EQ(gemGlobal, static_cast<Vilo::Image*>(ref));
        EXPECT_EQ(static_cast<int>(ref), 0);
        Vilo::ResourceRef copy = ref;
        copy = ref;
        EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 2);
        Vilo::ResourceRef byPath = manager.GetResourceRefFromPath("IMAGES/GEM");
        EXPECT_EQ(byPath.mBaseResP, Res("IMAGE_GEM_COPY")); // the later record of a path wins
    }
    EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 0);
    EXPECT_EQ(gemGlobal, nullptr);

    // A failed load still counts its reference and converts to null.
    Vilo::ResourceRef sound = manager.GetSoundRef("SOUND_boom");
    EXPECT_TRUE(sound.HasResource());
    EXPECT_EQ(static_cast<int>(sound), -1);
    EXPECT_EQ(Res("SOUND_boom", Vilo::ResType_Sound)->mRefCount, 1);
}

TEST_F(ResourceManagerTest, LoadingThreadAndMainThreadShareTheManager)
{
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();
    manager.mResMaps[Vilo::ResType_Sound].begin()->second->mFromProgram = true;
    bool loaded = false;
    std::thread loader([&] { loaded = manager.LoadResources("Game"); });
    for (int i = 0; i < 50; ++i) {
        Vilo::ResourceRef ref = manager.GetImageRef("IMAGE_LOGO");
        EXPECT_NE(static_cast<Vilo::Image*>(ref), nullptr);
        EXPECT_GE(manager.GetNumResources("Game", false, false), 1);
    }
    loader.join();
    EXPECT_TRUE(loaded) << manager.GetErrorText();
    EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 1);
}

} // namespace
