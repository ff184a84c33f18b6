/*
 * Writes a small content tree, runs the external packer on it as a child process, and reads the
 * resulting bundle back through the stream manager and the resource manager. Each test gets its
 * own fixture, whose steps must run in order: write content, pack, open the bundle, then load
 * groups. The two success tests compare pixels and bytes with what was written, so both the packer
 * and the runtime reader must agree on the format. The last test stops at the packer and checks
 * its exit code and error text.
 */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "framework/render/DeviceImage.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


namespace {

using Vilo::ResStreamsManager;

// Defaults carry on from one Resources block to the next: TILE stands before the second
// SetDefaults, so it becomes IMAGE_TILE at images/tile.png, while LEVEL after it becomes
// DATA_LEVEL. The backslash in that path has to match the file data/level.bin.
const char* const kManifest = R"(<ResourceManifest version="2">
  <Resources id="Init"><SetDefaults path="images" idprefix="IMAGE_"/>
    <Image id="GEM" path="gem" alphaimage="gem_alpha.png"/><Image id="GEM_TOO" path="gem"/>
    <Image id="ME" path="!program"/></Resources>
  <Resources id="Game"><Image id="TILE" path="tile"/>
    <SetDefaults path="data\" idprefix="DATA_"/><File id="LEVEL" path="level.bin"/></Resources>
  <CompositeResources id="All"><Group id="Init"/><Group id="Game"/></CompositeResources>
</ResourceManifest>)";

// Runs the packer over the test's content root, keeping its error output,
// and opens what it wrote as the application's bundle.
class RsbPackTest : public hostkit::testing::HostTest {
protected:
    // Returns the packer's exit code, or -1 if it did not exit normally, for instance when a
    // signal ended it. Each run truncates err.txt, so mErrors holds the text of the latest run
    // only.
    int Pack(const std::string& manifest)
    {
        const std::string command = BuildPath("QV3_RSBPACK") + " '" + roots.Content() + "' '" + manifest + "' '"
            + roots.Content() + "/main.rsb' 2>'" + roots.Data() + "/err.txt'";
        const int status = std::system(command.c_str());
        std::ifstream in(roots.Data() + "/err.txt");
        std::stringstream text;
        text << in.rdbuf();
        mErrors = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A PNG whose pixel i is 0xFF000000 | (seed + i) * 0x010101.
    void WritePng(const std::string& path, int w, int h, uint32_t seed)
    {
        roots.WriteContent(path, ""); // makes the folders
        ImageLib::Image image(w, h);
        // seed + i must stay at or below 255, or the product carries into the alpha byte. With
        // seed 10, pixel 0 is 0xFF0A0A0A and pixel 7 is 0xFF111111.
        for (int i = 0; i < w * h; ++i)
            image.GetBits()[i] = 0xFF000000u | (seed + uint32_t(i)) * 0x010101u;
        ASSERT_TRUE(ImageLib::WritePNGImage(roots.Content() + "/" + path, &image));
    }

    void WriteContent()
    {
        WritePng("images/gem.png", 4, 2, 10);
        WritePng("images/tile.png", 3, 3, 50);
        WritePng("images/gem_alpha.png", 4, 2, 90);
        // Begins with the same letters as gem, to catch a packer that matches a path without
        // extension by prefix instead of by whole stem.
        roots.WriteContent("images/gemstone.png", "not gem");
        roots.WriteContent("data/level.bin", "level-1");
        roots.WriteContent("properties/resources.xml", kManifest);
    }

    // streams is null until this has run, so Resident and every direct use of streams need Open
    // first.
    bool Open()
    {
        app.mResStreamsDriver->InitWithApp(&app);
        streams = app.mResStreamsManager;
        return streams->InitializeWithRSB("main.rsb");
    }

    // Loads the group as a side effect and leaves it loaded. The two failures give distinct marker
    // strings, so a mismatch shows which step failed.
    std::string Resident(const std::string& group, const std::string& path)
    {
        if (!streams->ForceLoadGroup(group, ""))
            return "<no group>";
        unsigned char* data = nullptr;
        unsigned size = 0;
        if (!streams->GetResidentFileBuffer(streams->LookupGroup(group), path, &data, &size))
            return "<none>";
        // The explicit size keeps zero bytes, which binary files such as a PNG contain.
        return std::string(reinterpret_cast<char*>(data), size);
    }

    // The image's pixels are those of its PNG.
    static void ExpectPixels(Vilo::MemoryImage* image, int w, int h, uint32_t seed)
    {
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetWidth(), w);
        ASSERT_EQ(image->GetHeight(), h);
        // The mask drops the alpha byte, so only colour is compared.
        for (int i = 0; i < w * h; ++i)
            EXPECT_EQ(image->GetBits()[i] & 0xFFFFFF, (seed + uint32_t(i)) * 0x010101u) << i;
    }

    Vilo::ViloAppBase app;
    ResStreamsManager* streams = nullptr;
    std::string mErrors;
};

TEST_F(RsbPackTest, PacksImagesAsTexturesAndOtherFilesAsResidentFiles)
{
    WriteContent();
    ASSERT_EQ(Pack("properties/resources.xml"), 0) << mErrors;
    ASSERT_TRUE(Open()) << streams->GetErrorText();
    EXPECT_EQ(Resident("Init", "images/gem.png"), "<none>"); // the image is a texture
    EXPECT_EQ(Resident("Init", "images/gem_alpha.png").substr(1, 3), "PNG"); // an alpha image is a file
    EXPECT_EQ(Resident("Init", "images/gemstone.png"), "<none>"); // another stem
    EXPECT_EQ(Resident("Game", "data/level.bin"), "level-1");
    EXPECT_NE(streams->LookupGroup("All"), ResStreamsManager::kNoGroup);

    Vilo::Image* gem = nullptr;
    // Init is already loaded by the Resident calls above. The texture is asked for by the image's
    // stem with the extension .ptx, not .png.
    ASSERT_TRUE(streams->GetImage(streams->LookupGroup("Init"), "images/gem.ptx", &gem));
    // The caller owns the returned image, so it is deleted when the test ends.
    std::unique_ptr<Vilo::Image> owned(gem);
    ExpectPixels(gem->AsMemoryImage(), 4, 2, 10);
}

// The packed bundle's manifest and textures serve the resource manager on
// the main thread and on the loading thread; groups unload and reload, and
// two records of one file share one counted image.
TEST_F(RsbPackTest, TheGamesResourcesLoadFromThePackedBundle)
{
    WriteContent();
    ASSERT_EQ(Pack("properties/resources.xml"), 0) << mErrors;
    // From here on the content folder holds only the bundle and the alpha
    // image, which the image library reads as a file.
    for (const char* file : {"images/gem.png", "images/tile.png", "data/level.bin", "properties/resources.xml"})
        std::remove((roots.Content() + "/" + file).c_str());
    ASSERT_TRUE(Open()) << streams->GetErrorText();
    Vilo::ResourceManager& manager = *app.mResourceManager;
    ASSERT_TRUE(manager.ParseResourcesFile("properties/resources.xml")) << manager.GetErrorText();
    // The record exists only after parsing, and it has to be marked before Init loads because
    // WriteContent writes no file for it.
    manager.mResMaps[Vilo::ResType_Image]["IMAGE_ME"]->mFromProgram = true; // supplied by program code

    ASSERT_TRUE(manager.LoadResources("Init")) << manager.GetErrorText();
    Vilo::SharedImageRef gem = manager.GetImage("IMAGE_GEM");
    ExpectPixels(static_cast<Vilo::DeviceImage*>(gem), 4, 2, 10);
    EXPECT_EQ(gem.mShared, manager.GetImage("IMAGE_GEM_TOO").mShared);
    EXPECT_EQ(gem.mShared->mHolders.load(), 3); // two records and this handle
    // Leaves no reference held by the test, so the shared image can go once DeleteResources has
    // dropped the records.
    gem.Release();

    std::atomic<bool> done{false};
    bool loaded = false;
    // loaded is a plain bool: the loader writes it, and this thread reads it only after join.
    // Nothing between here and join may leave the function, since destroying a joinable
    // std::thread terminates the process.
    std::thread loader([&] {
        loaded = manager.LoadResources("Game");
        done = true;
    });
    // Keeps the stream manager updated on the main thread while the other thread loads; joining
    // straight away would stop these updates during the load.
    while (!done)
        app.mResStreamsManager->Update();
    loader.join();
    ASSERT_TRUE(loaded) << manager.GetErrorText();
    ExpectPixels(static_cast<Vilo::DeviceImage*>(manager.GetImage("IMAGE_TILE")), 3, 3, 50);
    EXPECT_NE(manager.GetGenericResFileThrow("DATA_LEVEL"), nullptr);

    // The composite covers both Init and Game, so this one call drops what the two separate loads
    // brought in.
    manager.DeleteResources("All");
    EXPECT_EQ(manager.GetImage("IMAGE_GEM").mShared, nullptr);
    EXPECT_FALSE(streams->IsGroupLoaded("Init"));
    app.CleanSharedImages();
    EXPECT_TRUE(app.mSharedImageMap.empty());
    // Loads both groups on the main thread this time, after the shared image map was emptied, so
    // the pixels below cannot come from images left over in it.
    ASSERT_TRUE(manager.LoadResources("All")) << manager.GetErrorText();
    ExpectPixels(static_cast<Vilo::DeviceImage*>(manager.GetImage("IMAGE_GEM")), 4, 2, 10);
    ExpectPixels(static_cast<Vilo::DeviceImage*>(manager.GetImage("IMAGE_TILE")), 3, 3, 50);
}

TEST_F(RsbPackTest, FailsNamingTheManifestFaultOrTheMissingResource)
{
    roots.WriteContent("properties/bad.xml", "<ResourceManifest version=\"2\"><Bogus/></ResourceManifest>");
    EXPECT_EQ(Pack("properties/bad.xml"), 1);
    EXPECT_NE(mErrors.find("properties/bad.xml: Invalid Section 'Bogus'"), std::string::npos) << mErrors;

    roots.WriteContent("properties/gone.xml",
                       "<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"GONE\" path=\"images/gone\"/>"
                       "</Resources></ResourceManifest>");
    // No file is written for this path, and without SetDefaults the error shows the id and path
    // just as the manifest gives them.
    EXPECT_EQ(Pack("properties/gone.xml"), 1);
    EXPECT_NE(mErrors.find("GONE: images/gone"), std::string::npos) << mErrors;

    // This file exists but cannot be decoded, and the packer has to report it in the same id and
    // path form as a missing one.
    roots.WriteContent("images/broken.png", "not a png");
    roots.WriteContent("properties/broken.xml",
                       "<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"BROKEN\" path=\"images/broken\"/>"
                       "</Resources></ResourceManifest>");
    EXPECT_EQ(Pack("properties/broken.xml"), 1);
    EXPECT_NE(mErrors.find("BROKEN: images/broken"), std::string::npos) << mErrors;
}

} // namespace
