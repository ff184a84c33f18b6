/*
 * Declares resources from XML text and small PNG files, then loads, shares and unloads them
 * through ResourceManager. Most tests write a manifest with Parse, load a group and look at the
 * records, their reference counts and the error text. The fixture puts its own manager into the
 * application, and the images it writes have pixels computed from their index, so that pixel
 * checks need no stored files. The bundle tests at the end take the manifest and an image from a
 * resource stream instead, and check that the two managers work together across threads.
 */
#include "framework/app/ResourceManager.h"

#include <atomic>
#include <climits>
#include <thread>
#include <utility>

#include "framework/anim/KelAnim.h"
#include "framework/anim/KelAnimWriter.h"
#include "framework/anim/PIEffect.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "framework/render/DeviceImage.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"
#include "tools/rsbpack/RsbWriter.h"

namespace {

using Vilo::ResourceManager;
using Vilo::ResType_Image;

// The manifest most tests share. It declares eight records: one in Init, five in Game and one each
// in Hd and Fr, with the image that has no id left out. Several tests count on these numbers, so a
// new entry means changing their expectations. LOGO is declared twice on purpose, once plain and
// once for 960 and ENUS.
const char* const kManifest = R"(<?xml version="1.0"?>
<ResourceManifest version="2">
  <Resources id="Init">
    <SetDefaults path="images\" idprefix="IMAGE_"/>
    <Image id="LOGO" path="logo" x="3" y="-4"/>
    <Image path="noid"/>
  </Resources>
  <Resources id="Game" parent="Init">
    <Image id="GEM" path="gem" rows="2" cols="1" anim="PingPong" framedelay="5"/>
    <Image id="GEM_COPY" path="gem" rows="2"/>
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

// The application is declared before the manager, so the manager is destroyed first, while the
// application it was given still exists.
class ResourceManagerTest : public hostkit::testing::HostTest {
protected:
    ResourceManagerTest()
    {
        // mSavedManager starts out pointing at the test's manager, so a single swap both installs
        // that manager and keeps the application's own pointer.
        std::swap(app.mResourceManager, mSavedManager); // the test's manager stands in for the app's own
        for (const char* name : {"logo", "gem", "fr"})
            WritePng(std::string("images/") + name + ".png", 4, 2);
    }
    // Runs before the members are destroyed, so the application has its own manager back by the
    // time the test's one goes.
    ~ResourceManagerTest() override { app.mResourceManager = mSavedManager; }

    // Pixel i is opaque with red i, green 2i and blue 3i for the few pixels used here; pixel 2 is
    // 0xFF020406. The alpha tests rely on these blue values.
    void WritePng(const std::string& path, int w, int h)
    {
        roots.WriteContent(path, ""); // makes the folders
        ImageLib::Image image(w, h);
        for (int i = 0; i < w * h; ++i)
            image.GetBits()[i] = 0xFF000000u | uint32_t(i * 0x010203);
        ASSERT_TRUE(ImageLib::WritePNGImage(roots.Content() + "/" + path, &image));
    }

    // Writes the text to the usual manifest path and returns the parser's verdict; the reason for
    // a failure is in the manager's error text.
    bool Parse(const std::string& text)
    {
        roots.WriteContent("properties/resources.xml", text);
        return manager.ParseResourcesFile("properties/resources.xml");
    }

    // Finds a record as the game would, so a version for the run's art resolution and locale is
    // preferred to the plain one. Tests that need one exact record go to mResMaps by its full key
    // instead.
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
    // The default path "images\" and the image's "logo" are joined, and the backslash becomes a
    // slash.
    EXPECT_STREQ(logo->mPath, "images/logo");
    EXPECT_EQ(manager.GetImageOffset("IMAGE_LOGO").x, 3);
    EXPECT_EQ(manager.GetImageOffset("IMAGE_LOGO").y, -4);
    // A qualified record's key is its id, the art resolution and the locale's letters in hex: E,
    // N, U, S are 45, 4e, 55, 53. This keeps it beside the plain IMAGE_LOGO.
    EXPECT_EQ(manager.mResMaps[ResType_Image].count("IMAGE_LOGO|960||454e5553"), 1u);
    EXPECT_EQ(Res("IMAGE_NOID"), nullptr); // an image without id is skipped silently

    // Defaults carry over into the next group; a sound without id takes its file stem.
    auto* sound = static_cast<ResourceManager::SoundRes*>(Res("SOUND_boom", Vilo::ResType_Sound));
    ASSERT_NE(sound, nullptr);
    // The default folder is put before the path even though the path already starts with the same
    // name, hence the doubled "sounds".
    EXPECT_STREQ(sound->mPath, "sounds/sounds/boom.ogg");
    EXPECT_DOUBLE_EQ(sound->mVolume, 0.5);
    EXPECT_EQ(sound->mPan, -20);
    // The id prefix applies to a File entry as well, so DATA became SOUND_DATA, filed under its
    // own type.
    EXPECT_STREQ(Res("SOUND_DATA", Vilo::ResType_GenericResFile)->mResGroup, "Game");

    auto* gem = static_cast<ResourceManager::ImageRes*>(Res("IMAGE_GEM"));
    EXPECT_EQ(gem->mAnimInfo.mPlayMode, Vilo::AnimInfo::ANIM_PINGPONG);
    EXPECT_EQ(gem->mRows, 2);
    EXPECT_TRUE(Res("IMAGE_PROG")->mFromProgram);

    // Group counts: Game's own records (the program one excluded when filtering) and
    // the groups naming "Init" as parent.
    EXPECT_EQ(manager.GetNumResources("Game", true, true), 4);
    // These are Game's five: GEM, GEM_COPY, PROG, the sound and DATA. Init's own LOGO is not
    // counted under its name here.
    EXPECT_EQ(manager.GetNumResources("Init", false, false), 5);
    EXPECT_EQ(manager.GetNumResources("", false, false), 8);
    EXPECT_EQ(manager.GetLocaleFolder(true), "locales/EN-US/");
}

TEST_F(ResourceManagerTest, QualifiedIdsWinForTheRunsArtResolutionAndLocale)
{
    manager.mArtRes = 960;
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();
    // Hd's LOGO matches both 960 and the run's ENUS and wins. GEM has no qualified version, so the
    // plain record below is used.
    EXPECT_STREQ(Res("IMAGE_LOGO")->mResGroup, "Hd");
    EXPECT_STREQ(Res("IMAGE_GEM")->mResGroup, "Game");
}

TEST_F(ResourceManagerTest, MalformedManifestsFailNamingTheFault)
{
    std::string frameMap = "0";
    for (int i = 1; i < Vilo::kMaxAnimFrames; ++i) frameMap += ",0";
    // Kept in a named string because the case table stores only a pointer to its characters, which
    // has to stay valid through the loop.
    const std::string longFrameMap = "<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"X\" "
                                      "path=\"x\" anim=\"loop\" framemap=\"" + frameMap + "\"/></Resources></ResourceManifest>";
    struct Case {
        const char* text;
        const char* error; // exact text, or a part of the reader's text when partial
        bool partial;
    };
    // Two grid cases sit at different distances from the limit: 888888888 rows would need a huge
    // table, while 16385 columns is just one too many. The last case has an Image left open, where
    // the text comes from the XML reader, so it is checked for being present and not word for
    // word.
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
        // Grids and frame tables no image can hold, refused before they are made.
        {"<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"X\" path=\"x\" rows=\"888888888\" "
         "anim=\"PingPong\"/></Resources></ResourceManifest>",
         "Invalid image grid; rows and cols must be at most 16384 (check rows & cols values).", false},
        {"<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"X\" path=\"x\" cols=\"16385\"/>"
         "</Resources></ResourceManifest>",
         "Invalid image grid; rows and cols must be at most 16384 (check rows & cols values).", false},
        {longFrameMap.c_str(), "Invalid animation; must have fewer than 32768 frames (check framemap values).", false},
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
        // A new manager for each text, so neither records nor an error from the case before can
        // influence the result.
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
    // 3 rows by 3 columns make 9 cells where a cube needs 6. The image is already declared when
    // this is found out.
    EXPECT_EQ(manager.GetErrorText(), "Invalid CubeMap definition; must have 6 cells (check rows & cols values).");
    EXPECT_NE(Res("X"), nullptr); // stays in its map and group
    // The parse stopped at the image, so the font after it was never declared, and the repeated F
    // in group B was not reached either.
    EXPECT_EQ(Res("F", Vilo::ResType_Font), nullptr);
}

// Six ping-pong frames of a delay near INT_MAX / 1.3 add up past an int.
TEST_F(ResourceManagerTest, AnimationCyclesPastAnIntStopAtIntMax)
{
    ASSERT_TRUE(Parse("<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"X\" path=\"x\" "
                      "rows=\"4\" anim=\"PingPong\" framedelay=\"1627967032\"/></Resources></ResourceManifest>"))
        << manager.GetErrorText();
    auto* image = static_cast<ResourceManager::ImageRes*>(Res("X"));
    ASSERT_NE(image, nullptr);
    // Four rows played forth and back give 0, 1, 2, 3, 2, 1, which is six frames. Their delays add
    // up to 6 * 1627967032 = 9767802192, while an int ends at 2147483647.
    EXPECT_EQ(image->mAnimInfo.mFrameCount, 6);
    EXPECT_EQ(image->mAnimInfo.mCycleTime, INT_MAX);
}

TEST_F(ResourceManagerTest, GroupsLoadUnloadAndReloadWithSharedCountedImages)
{
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();
    // Starts as neither null nor a real image, so the later checks prove that the manager itself
    // wrote the variable. It is not read through before the load.
    Vilo::Image* gemGlobal = reinterpret_cast<Vilo::Image*>(0x1);
    manager.RegisterGlobalPtr("IMAGE_GEM", &gemGlobal);

    ASSERT_TRUE(manager.LoadResources("Init")) << manager.GetErrorText();
    // Sounds have no loader here: the test supplies Game's sound by program.
    manager.mResMaps[Vilo::ResType_Sound].begin()->second->mFromProgram = true;
    ASSERT_TRUE(manager.LoadResources("Game")) << manager.GetErrorText();

    // The handle returned here is gone at the end of the line; the pointer stays good because the
    // loaded record still holds the image.
    Vilo::DeviceImage* gem = manager.GetImage("IMAGE_GEM");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gemGlobal, gem);
    EXPECT_EQ(gem->GetWidth(), 4);
    EXPECT_EQ(gem->mCelRows, 2);
    ASSERT_NE(gem->mAnim, nullptr);
    // Two records of one file share one image, counted once per holder.
    Vilo::SharedImageRef copy = manager.GetImage("IMAGE_GEM_COPY");
    EXPECT_EQ(static_cast<Vilo::DeviceImage*>(copy), gem);
    // The holders are the GEM record, the GEM_COPY record and the local handle.
    EXPECT_EQ(copy.mShared->mHolders.load(), 3);
    // Given back by hand before the group is deleted, so that no holder is left over from the
    // test.
    copy.Release();
    EXPECT_NE(manager.GetGenericResFileThrow("SOUND_DATA"), nullptr);

    manager.DeleteResources("Game");
    EXPECT_EQ(manager.GetImage("IMAGE_GEM").mShared, nullptr);
    // Unloading clears the registered variable, so code that reads it finds null and not a dead
    // image. The reload below fills it again without a new registration.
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
    // Holds GEM before the group load starts, so the step count below leaves it out.
    manager.LoadImage("IMAGE_GEM");
    manager.StartLoadResources("Game", false);
    int steps = 0;
    // LoadNextResource returns true for a resource it really had to load and false when the group
    // is finished, so the loop counts the real loads.
    while (manager.LoadNextResource())
        ++steps;
    EXPECT_FALSE(manager.HadError()) << manager.GetErrorText();
    EXPECT_EQ(steps, 2); // GEM_COPY and DATA; GEM was held, PROG and the sound supplied by program

    // Loaded twice, deleted once: still loaded.
    ASSERT_TRUE(manager.LoadResources("Game"));
    // Takes back one of the two group loads. GEM_COPY is the record to look at, since GEM has one
    // more hold from LoadImage above.
    manager.DeleteResources("Game");
    EXPECT_NE(static_cast<Vilo::DeviceImage*>(manager.GetImage("IMAGE_GEM_COPY")), nullptr);
    EXPECT_EQ(Res("IMAGE_GEM_COPY")->mRefCount, 1);
}

TEST_F(ResourceManagerTest, MissingResourceFailsNamingItAndUnloadsNothingElse)
{
    // The missing file stands between two good ones, so the test can tell what happens before the
    // failure from what happens after it.
    ASSERT_TRUE(Parse(R"(<ResourceManifest version="2">
      <Resources id="Ok"><Image id="LOGO" path="images/logo"/></Resources>
      <Resources id="Bad"><Image id="A" path="images/gem"/><Image id="GONE" path="images/gone"/>
        <Image id="C" path="images/fr"/></Resources>
      </ResourceManifest>)"));
    ASSERT_TRUE(manager.LoadResources("Ok"));
    EXPECT_FALSE(manager.LoadResources("Bad"));
    EXPECT_NE(manager.GetErrorText().find("images/gone"), std::string::npos) << manager.GetErrorText();
    EXPECT_NE(static_cast<Vilo::DeviceImage*>(manager.GetImage("LOGO")), nullptr);
    // Records loaded before the failure keep their images; the failed load does not roll them
    // back.
    EXPECT_NE(static_cast<Vilo::DeviceImage*>(manager.GetImage("A")), nullptr);
    EXPECT_EQ(manager.GetImage("C").mShared, nullptr); // the group load stopped at the failure

    EXPECT_EQ(manager.GetImageThrow("NOPE", 0, true).mShared, nullptr);
    // This load drops the old error. Without it the text about images/gone would stay, because the
    // first failure's text is kept, and the message checked below would never appear.
    EXPECT_TRUE(manager.LoadResources("Ok"));
    manager.GetImageThrow("NOPE", 0, false);
    EXPECT_EQ(manager.GetErrorText(), "Image resource not found: NOPE");
}

TEST_F(ResourceManagerTest, CompositeLoadsMatchingSubGroupsAndDeletesThemAll)
{
    manager.mArtRes = 960;
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();
    manager.mResMaps[Vilo::ResType_Sound].begin()->second->mFromProgram = true;
    // Of Menu's three sub-groups one fits this run: Fr is for another locale and Init for 480, so
    // Game alone is loaded.
    ASSERT_TRUE(manager.LoadResources("Menu")) << manager.GetErrorText();
    EXPECT_EQ(manager.mResMaps[ResType_Image]["IMAGE_FR||46524652"]->mRefCount, 0); // FRFR is not this run's
    // Looked up by its plain key, because at 960 Res would find Hd's LOGO and say nothing about
    // the one in Init.
    EXPECT_EQ(manager.mResMaps[ResType_Image]["IMAGE_LOGO"]->mRefCount, 0); // Init is for 480
    EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 1);

    // Init is loaded by its own name here, not through Menu. Deleting Menu still releases it, as
    // the count of 0 at the end shows.
    ASSERT_TRUE(manager.LoadResources("Init"));
    manager.DeleteResources("menu"); // composite names ignore case; every sub-group is released
    EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 0);
    EXPECT_EQ(manager.mResMaps[ResType_Image]["IMAGE_LOGO"]->mRefCount, 0);
}

TEST_F(ResourceManagerTest, HandlesCountReferencesAndConvertByType)
{
    ASSERT_TRUE(Parse(kManifest)) << manager.GetErrorText();
    // An unknown id gives an empty handle: it converts to null, and releasing it is harmless.
    Vilo::ResourceRef none = manager.GetImageRef("UNDECLARED");
    EXPECT_FALSE(none.HasResource());
    EXPECT_EQ(static_cast<Vilo::Image*>(none), nullptr);
    none.Release();

    Vilo::Image* gemGlobal = nullptr;
    manager.RegisterGlobalPtr("IMAGE_GEM", &gemGlobal);
    {
        // The image is asked for by its registered variable. That variable is still null, so the
        // record has to be found by the variable itself and not by its value.
        Vilo::ResourceRef ref = manager.GetImageRef(gemGlobal);
        ASSERT_TRUE(ref.HasResource());
        EXPECT_NE(static_cast<Vilo::Image*>(ref), nullptr);
        EXPECT_EQ(gemGlobal, static_cast<Vilo::Image*>(ref));
        EXPECT_EQ(static_cast<int>(ref), 0);
        Vilo::ResourceRef copy = ref;
        // Assigns a handle of the same record over itself in effect. The count has to stay at 2,
        // one for ref and one for copy; a missed release would make it 3.
        copy = ref;
        EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 2);
        // Finds a record by its file instead of its id, and ignores case in doing so.
        Vilo::ResourceRef byPath = manager.GetResourceRefFromPath("IMAGES/GEM");
        EXPECT_EQ(byPath.mBaseResP, Res("IMAGE_GEM_COPY")); // the later record of a path wins
    }
    // The handles were released at the end of the block. With the last one gone the image is
    // unloaded and the registered variable cleared.
    EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 0);
    EXPECT_EQ(gemGlobal, nullptr);

    // A failed load still counts its reference and converts to null.
    Vilo::ResourceRef sound = manager.GetSoundRef("SOUND_boom");
    EXPECT_TRUE(sound.HasResource());
    // A sound's handle converts to an int, and -1 stands for no sound. The failed load keeps its
    // count of 1 until the handle is released.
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
        // EXPECT and not ASSERT: leaving the test here would destroy a thread that has not been
        // joined, which ends the program.
        EXPECT_NE(static_cast<Vilo::Image*>(ref), nullptr);
        EXPECT_GE(manager.GetNumResources("Game", false, false), 1);
    }
    loader.join();
    EXPECT_TRUE(loaded) << manager.GetErrorText();
    // The one reference comes from the loading thread's group load. The main thread touched LOGO
    // alone, so any other number means a lost or doubled count.
    EXPECT_EQ(Res("IMAGE_GEM")->mRefCount, 1);
}

// Pixel i of a test PNG has blue (i * 3) & 0xFF.
uint32_t TestBlue(int i) { return uint32_t(i * 0x010203) & 0xFF; }

TEST_F(ResourceManagerTest, AliasesShareTheirTargetsAndFailNamingMissingOnes)
{
    ASSERT_TRUE(Parse(R"(<ResourceManifest version="2"><Resources id="A">
        <Image id="GEM" path="images/gem"/><Image id="ALIAS" path="!ref:GEM"/>
      </Resources><Resources id="B"><Sound id="SREF" path="!ref:NOSUCH"/><Image id="IREF" path="!ref:NONE"/>
      </Resources></ResourceManifest>)"));
    ASSERT_TRUE(manager.LoadResources("A")) << manager.GetErrorText();
    Vilo::SharedImageRef alias = manager.GetImage("ALIAS");
    EXPECT_NE(alias.mShared, nullptr);
    // The alias has no image of its own: both records point to the same shared image.
    EXPECT_EQ(alias.mShared, manager.GetImage("GEM").mShared);
    alias.Release();
    EXPECT_EQ(Res("GEM")->mRefCount, 2); // the group's and the alias's handle
    // Unloads the group's hold on GEM and, with the alias, the handle the alias had on it, so the
    // count drops from 2 to 0.
    manager.DeleteResources("A");
    EXPECT_EQ(Res("GEM")->mRefCount, 0);
    EXPECT_EQ(manager.GetImage("GEM").mShared, nullptr);

    EXPECT_FALSE(manager.LoadResources("B"));
    // SREF comes first in group B, so its failure ends the load and IREF is not reached until it
    // is asked for by itself below.
    EXPECT_EQ(manager.GetErrorText(), "Ref sound not found: NOSUCH");
    EXPECT_EQ(manager.LoadImage("IREF").mShared, nullptr);
    EXPECT_EQ(manager.GetErrorText(), "Ref sound not found: NOSUCH"); // the first failure's text stays
}

// A record whose alias chain comes back to it (directly, through other
// aliases, or through an atlas parent) is refused naming the record reached
// again, where its load would otherwise recurse until the stack runs out.
TEST_F(ResourceManagerTest, AliasCyclesFailNamingTheRecordAndHoldNoHandles)
{
    struct Case {
        const char* mRecords;
        const char* mFirst;
        int mType;
    };
    // The cycles have lengths one, two and three. In the last case CUT needs its atlas parent
    // LINK, and LINK is an alias of CUT, so the loop closes through two kinds of reference.
    const Case cases[] = {
        {R"(<Image id="SELF" path="!ref:SELF"/>)", "SELF", ResType_Image},
        {R"(<Image id="A" path="!ref:B"/><Image id="B" path="!ref:C"/><Image id="C" path="!ref:A"/>)", "A",
         ResType_Image},
        {R"(<Sound id="S1" path="!ref:S2"/><Sound id="S2" path="!ref:S1"/>)", "S1", Vilo::ResType_Sound},
        {R"(<Font id="F" path="!ref:F"/>)", "F", Vilo::ResType_Font},
        {R"(<Image id="CUT" path="images/gem" parent="LINK" aw="2" ah="2"/><Image id="LINK" path="!ref:CUT"/>)",
         "CUT", ResType_Image},
    };
    // Walks all records of the type, since a refused cycle may leave a handle on any record along
    // the chain and not just on the first.
    auto expectNoHandles = [](ResourceManager& manager, int type) {
        for (const auto& [id, res] : manager.mResMaps[type])
            EXPECT_EQ(res->mRefCount, 0) << id << " kept a handle";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mRecords);
        roots.WriteContent("properties/resources.xml", std::string(R"(<ResourceManifest version="2"><Resources id="A">)")
                                                            + c.mRecords + "</Resources></ResourceManifest>");
        const std::string expected = std::string("Alias cycle: ") + c.mFirst + " refers back to itself";

        // A second manager repeats the case below by asking for the record directly. Separate
        // managers keep the error and the counts of one way from hiding those of the other.
        ResourceManager byGroup{&app};
        ASSERT_TRUE(byGroup.ParseResourcesFile("properties/resources.xml")) << byGroup.GetErrorText();
        EXPECT_FALSE(byGroup.LoadResources("A"));
        // For A, B, C the chain starts at A and reaches A again, so the text names A and not C,
        // whose alias closed the loop.
        EXPECT_EQ(byGroup.GetErrorText(), expected);
        byGroup.DeleteResources("A");
        expectNoHandles(byGroup, c.mType);

        ResourceManager direct{&app};
        ASSERT_TRUE(direct.ParseResourcesFile("properties/resources.xml")) << direct.GetErrorText();
        direct.GetResourceRef(c.mType, c.mFirst).Release();
        EXPECT_EQ(direct.GetErrorText(), expected);
        direct.DeleteResources("A"); // drops what an atlas cut's load holds
        expectNoHandles(direct, c.mType);
    }
}

// An alias of a plain file holds a file record of its own, which its unload
// deletes (LeakSanitizer checks it).
TEST_F(ResourceManagerTest, PlainFileAliasesOwnTheirFileRecord)
{
    ASSERT_TRUE(Parse(R"(<ResourceManifest version="2"><Resources id="A">
        <File id="DATA" path="data.bin"/><File id="LINK" path="!ref:DATA"/></Resources></ResourceManifest>)"));
    Vilo::GenericResFile* linkGlobal = nullptr;
    manager.RegisterGlobalPtr("LINK", &linkGlobal);
    // The second round shows that the unload left the alias ready to be loaded again, with the
    // registered variable set anew.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(manager.LoadResources("A")) << manager.GetErrorText();
        ASSERT_NE(linkGlobal, nullptr);
        EXPECT_EQ(manager.GetGenericResFileThrow("LINK"), linkGlobal);
        // Unlike an image alias, the link has its own object, so deleting both records does not
        // delete one object twice.
        EXPECT_NE(linkGlobal, manager.GetGenericResFileThrow("DATA"));
        manager.DeleteResources("A");
        EXPECT_EQ(linkGlobal, nullptr);
    }
}

// The alpha of the result comes from the blue channel of the second picture, whose values WritePng
// computes, so the expected numbers follow from the pixel index.
TEST_F(ResourceManagerTest, AlphaImagesAndGridsReplaceTheAlphaChannel)
{
    WritePng("images/mask.png", 4, 2);
    WritePng("images/cel.png", 2, 2);
    ASSERT_TRUE(Parse(R"(<ResourceManifest version="2"><Resources id="A">
        <Image id="MASKED" path="images/gem" alphaimage="images/mask"/>
        <Image id="GRID" path="images/fr" alphagrid="images/cel" rows="1" cols="2"/>
      </Resources><Resources id="B">
        <Image id="BAD" path="images/logo" alphagrid="images/mask" rows="1" cols="2"/>
      </Resources></ResourceManifest>)"));
    ASSERT_TRUE(manager.LoadResources("A")) << manager.GetErrorText();
    // Pixel 5, for example, gets alpha 15, the blue of pixel 5 in the mask.
    const uint32_t* masked = static_cast<Vilo::DeviceImage*>(manager.GetImage("MASKED"))->GetBits();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(masked[i] >> 24, TestBlue(i)) << i;
    // One 2 x 2 cel of alpha repeated over both cels of the 4 x 2 image.
    const uint32_t* grid = static_cast<Vilo::DeviceImage*>(manager.GetImage("GRID"))->GetBits();
    // At (3, 1) the cel's own pixel is 1 * 2 + 3 % 2 = 3, so the alpha expected there is 9.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(grid[y * 4 + x] >> 24, TestBlue(y * 2 + x % 2)) << x << "," << y;

    EXPECT_FALSE(manager.LoadResources("B"));
    // Two columns make a cel 2 x 2 in the 4 x 2 logo, but the mask is 4 x 2.
    EXPECT_EQ(manager.GetErrorText(), "GridAlphaImage size mismatch between images/logo and images/mask");
    EXPECT_EQ(manager.GetImage("BAD").mShared, nullptr); // not stored in the record
}

TEST_F(ResourceManagerTest, AnimationsAndEffectsThatFailToLoadNameTheirFile)
{
    ASSERT_TRUE(Parse(R"(<ResourceManifest version="2"><Resources id="A">
        <KelAnim id="ANIM" path="anims/none.kam"/></Resources><Resources id="B">
        <PIEffect id="FX" path="effects/none.kpf"/></Resources></ResourceManifest>)"));
    Vilo::KelAnim* animGlobal = nullptr;
    manager.RegisterGlobalPtr("ANIM", &animGlobal);
    EXPECT_FALSE(manager.LoadResources("A"));
    // rfind with position 0 can match at the very start alone, so this checks the prefix. The
    // middle of the message is the loader's own reason and is left open.
    EXPECT_EQ(manager.GetErrorText().rfind("KelAnim loading error: ", 0), 0u) << manager.GetErrorText();
    EXPECT_NE(manager.GetErrorText().find(" on file anims/none.kam"), std::string::npos) << manager.GetErrorText();
    EXPECT_EQ(animGlobal, nullptr);
    EXPECT_EQ(manager.GetKelAnimThrow("ANIM"), nullptr);

    EXPECT_FALSE(manager.LoadResources("B"));
    EXPECT_EQ(manager.GetErrorText().rfind("PIEffect loading error: ", 0), 0u) << manager.GetErrorText();
    EXPECT_NE(manager.GetErrorText().find(" on file effects/none.kpf"), std::string::npos) << manager.GetErrorText();
}

// Animations made for another screen size take the scale of their path,
// halved for the small art resolutions; large help animations also scale
// their rectangle.
TEST_F(ResourceManagerTest, AnimationsTakeTheScaleOfTheirPathAndArtResolution)
{
    Vilo::KamFile kam;
    kam.mRect = Vilo::TRect<int>(100, 50, 200, 100);
    // One main sprite with a single frame is enough of an animation for the loader; the scale
    // checks need nothing drawn.
    kam.mMainSprite = Vilo::KamSpriteRecord{};
    kam.mMainSprite->mFrames.resize(1);
    for (const char* path : {"images/960/anims/spider/spider.kam", "images/1536/help/a.kam", "anims/plain.kam"})
        roots.WriteContent(path, Vilo::WriteKam(kam));
    // 480 is one of the small art resolutions, so all three scales below are halved.
    manager.mArtRes = 480;
    ASSERT_TRUE(Parse(R"(<ResourceManifest version="2"><Resources id="A">
        <KelAnim id="SPIDER" path="images\960\anims\spider\spider.kam"/>
        <KelAnim id="HELP" path="images\1536\help\a.kam"/><KelAnim id="PLAIN" path="anims/plain.kam"/>
      </Resources></ResourceManifest>)"));
    Vilo::KelAnim* spiderGlobal = nullptr;
    manager.RegisterGlobalPtr("SPIDER", &spiderGlobal);
    ASSERT_TRUE(manager.LoadResources("A")) << manager.GetErrorText();

    Vilo::KelAnim* spider = manager.GetKelAnimThrow("SPIDER");
    ASSERT_NE(spider, nullptr);
    EXPECT_EQ(spiderGlobal, spider);
    // The 960 folder gives 0.8, halved to 0.4, and the image scale follows the drawing scale.
    EXPECT_FLOAT_EQ(spider->mDrawScale, 0.4f);
    EXPECT_FLOAT_EQ(spider->mImageScale, 0.4f);
    Vilo::KelAnim* help = manager.GetKelAnimThrow("HELP");
    ASSERT_NE(help, nullptr);
    EXPECT_FLOAT_EQ(help->mDrawScale, 0.45f);
    EXPECT_EQ(help->mAnimRect.x, 45); // 100 x 0.45
    // 200 * 0.45 = 90. The rectangle is scaled together with the drawing for help animations.
    EXPECT_EQ(help->mAnimRect.width, 90);
    // A path without a size folder starts from 1, so the halving alone gives 0.5.
    EXPECT_FLOAT_EQ(manager.GetKelAnimThrow("PLAIN")->mDrawScale, 0.5f);

    manager.DeleteResources("A");
    EXPECT_EQ(spiderGlobal, nullptr);
    EXPECT_EQ(manager.GetKelAnimThrow("SPIDER"), nullptr);
}

// Resources of a bundle opened by the application: the bundle's manifest
// replaces the XML one, and an image of a group comes from its texture.
class BundleResourcesTest : public ResourceManagerTest {
protected:
    // The base constructor has already installed the manager and written the PNG files. The stream
    // manager has to be open before the manifest is parsed, since the parser takes the bundle's
    // manifest when there is one.
    BundleResourcesTest()
    {
        rsb::Bundle bundle;
        rsb::Texture far{"images/far.ptx", 4, 2, Vilo::kResStreamFormatBGRA8888, {}, 0};
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 4; ++b)
                far.mData.push_back(uint8_t(i * 16 + b));
        // Game holds a text file and Far holds the texture, so the manifest's Game group needs a
        // stream group other than its own. LOGO is in no stream group and comes from its PNG file.
        bundle.mGroups = {{"Game", {{"g.txt", {'g'}}}, {}, true, 0}, {"Far", {}, {far}, true, 0}};
        const rsb::Resource farImage{0, "IMAGE_FAR", "images/far", {}, {}};
        const rsb::Resource logo{0, "IMAGE_LOGO", "images/logo", {}, {}};
        bundle.mManifest = {{"Game", {{"Game", 0, 0, {farImage, logo}}}}};
        std::string error;
        const std::vector<uint8_t> bytes = rsb::Write(bundle, &error);
        EXPECT_TRUE(hostkit::fs::WriteFileAtomic(roots.Content() + "/main.rsb", bytes).ok()) << error;
        app.mResStreamsDriver->InitWithApp(&app);
        EXPECT_TRUE(app.mResStreamsManager->InitializeWithRSB("main.rsb")) << app.mResStreamsManager->GetErrorText();
        roots.WriteContent("properties/resources.xml", "not read: the bundle has the manifest");
        EXPECT_TRUE(manager.ParseResourcesFile("properties/resources.xml")) << manager.GetErrorText();
    }

    void ExpectFarImage()
    {
        Vilo::DeviceImage* image = manager.GetImage("IMAGE_FAR");
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetWidth(), 4);
        // The bytes of pixel i are i * 16 plus 0, 1, 2 and 3, for blue, green, red and alpha.
        // Pixel 2 is therefore 0x23222120, and no byte passes 115, so the addition never carries.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(image->GetBits()[i], uint32_t(i * 16) * 0x01010101u + 0x03020100u) << i;
    }
};

// The "Game" group's image lies in the "Far" group: the loading thread
// holds the manager's lock while it waits for the main thread to load that
// group; the main thread, taking the same lock, keeps loading streams
// instead of blocking.
TEST_F(BundleResourcesTest, LoadsOnTheLoadingThreadWhileTheMainThreadUsesTheManager)
{
    std::atomic<bool> done{false};
    bool loaded = false;
    std::thread loader([&] {
        loaded = manager.LoadResources("Game");
        done = true;
    });
    // Update lets the streams move on, and GetBaseRes takes the lock the loader may hold. If the
    // main thread merely blocked there, neither thread could go on.
    while (!done) {
        app.mResStreamsManager->Update();
        manager.GetBaseRes(ResType_Image, "IMAGE_LOGO");
    }
    loader.join();
    ASSERT_TRUE(loaded) << manager.GetErrorText();
    // Far was never asked for by name; the image's load brought it in.
    EXPECT_TRUE(app.mResStreamsManager->IsGroupLoaded("Far"));
    ExpectFarImage();
    EXPECT_EQ(static_cast<Vilo::DeviceImage*>(manager.GetImage("IMAGE_LOGO"))->GetWidth(), 4); // from its file
}

TEST_F(BundleResourcesTest, GroupsUnloadAndReloadOnTheMainThread)
{
    ASSERT_TRUE(manager.LoadResources("Game")) << manager.GetErrorText();
    ExpectFarImage();
    EXPECT_TRUE(app.mResStreamsManager->IsGroupLoaded("Game"));
    manager.DeleteResources("Game");
    EXPECT_EQ(manager.GetImage("IMAGE_FAR").mShared, nullptr);
    // Unloading the resource group also unloads the stream group of the same name.
    EXPECT_FALSE(app.mResStreamsManager->IsGroupLoaded("Game"));
    // Drops shared images without holders, so the second load has to fetch the pixels again
    // instead of finding the old image in the map.
    app.CleanSharedImages();
    EXPECT_TRUE(app.mSharedImageMap.empty());
    ASSERT_TRUE(manager.LoadResources("Game")) << manager.GetErrorText();
    ExpectFarImage();
}

} // namespace
