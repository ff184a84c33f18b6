/*
 * Checks how the application base shares images between holders and how its helpers change pixels.
 * The cache tests ask for images by name; each returned reference holds an entry of
 * mSharedImageMap, and that entry, not the reference, leads to the image. Entries stay in the map
 * until CleanSharedImages runs after the last reference is released. The pixel tests stay outside
 * the cache and work on small images held in memory, comparing exact ARGB values.
 */
#include <atomic>
#include <climits>
#include <thread>
#include <vector>

#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Color.h"
#include "framework/graphics/ImageLib.h"
#include "framework/render/DeviceImage.h"
#include "hostkit/testing/Testing.h"

namespace {

class ViloAppBaseImagesTest : public hostkit::testing::HostTest {
protected:
    ViloAppBaseImagesTest()
    {
        roots.WriteContent("images/gem.png", ""); // makes the folder
        ImageLib::Image image(3, 2);
        for (int i = 0; i < 6; ++i)
            image.GetBits()[i] = 0xFF000000u | uint32_t(i + 1);
        EXPECT_TRUE(ImageLib::WritePNGImage(roots.Content() + "/images/gem.png", &image));
    }

    // Gives the image the pixels, as one row.
    static void SetRow(Vilo::MemoryImage* image, const std::vector<uint32_t>& pixels)
    {
        image->SetBits(pixels.data(), int(pixels.size()), 1, false);
    }

    // Constructed before the constructor body above writes the PNG, so the file is found only
    // because images are loaded when asked for.
    Vilo::ViloAppBase app;
};

TEST_F(ViloAppBaseImagesTest, SharedImagesAreOnePerFileAndCleanedAfterTheirLastHolder)
{
    bool isNew = false;
    Vilo::SharedImageRef first = app.GetSharedImage("images/gem", "", &isNew, true, false);
    EXPECT_TRUE(isNew);
    Vilo::DeviceImage* image = first;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 3);
    // isNew is still true from the first call, so the false below shows that a cache hit writes it
    // too.
    Vilo::SharedImageRef second = app.GetSharedImage("IMAGES/GEM", "", &isNew, true, false);
    EXPECT_FALSE(isNew); // names compare without case
    EXPECT_EQ(static_cast<Vilo::DeviceImage*>(second), image);
    EXPECT_EQ(first.mShared->mHolders.load(), 2);
    // The references returned here are temporaries that end with their statements, so they do not
    // keep the entry alive at the clean below.
    EXPECT_EQ(app.CheckSharedImage("images/GEM", "").mShared, first.mShared);
    EXPECT_EQ(app.CheckSharedImage("images/gem", "tinted").mShared, nullptr); // never creates

    first.Release();
    second.Release();
    EXPECT_EQ(app.mSharedImageMap.size(), 1u); // not at once
    app.CleanSharedImages();
    EXPECT_TRUE(app.mSharedImageMap.empty());

    // A missing file still gives an entry, holding no image.
    Vilo::SharedImageRef missing = app.GetSharedImage("images/none", "", &isNew, true, false);
    EXPECT_TRUE(isNew);
    // The entry and its image are separate: a caller must test the converted pointer, since a
    // valid mShared does not mean the file loaded.
    EXPECT_NE(missing.mShared, nullptr);
    EXPECT_EQ(static_cast<Vilo::DeviceImage*>(missing), nullptr);
}

TEST_F(ViloAppBaseImagesTest, BlankImagesAndReplacedImages)
{
    // A name starting with "!" needs no file: it gives a real image of size 0 x 0, where a missing
    // file gives null.
    Vilo::SharedImageRef blank = app.GetSharedImage("!particle", "", nullptr, true, false);
    Vilo::DeviceImage* image = blank;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 0);
    EXPECT_EQ(image->GetHeight(), 0);

    auto* replacement = new Vilo::DeviceImage(&app);
    bool isNew = true;
    // blank still holds the entry, so this call finds it, again without regard to case, and swaps
    // the image inside. The older reference then sees the replacement because it looks the image
    // up through the entry.
    Vilo::SharedImageRef set = app.SetSharedImage("!PARTICLE", "", replacement, &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(static_cast<Vilo::DeviceImage*>(blank), replacement); // the old image is gone
}

TEST_F(ViloAppBaseImagesTest, TwoThreadsAskingForOneNewFileShareOneLoad)
{
    std::atomic<int> created{0};
    Vilo::DeviceImage* images[2] = {};
    auto ask = [&](int i) {
        bool isNew = false;
        // ref is released when the lambda returns, perhaps before the other thread asks. The count
        // still comes to one, because an entry without holders stays in the map until a clean.
        Vilo::SharedImageRef ref = app.GetSharedImage("images/gem", "", &isNew, true, false);
        created += isNew ? 1 : 0;
        images[i] = ref;
    };
    std::thread other(ask, 1);
    ask(0);
    // The results are read only after the join; until then each thread writes its own element of
    // images.
    other.join();
    EXPECT_EQ(created.load(), 1);
    EXPECT_NE(images[0], nullptr);
    EXPECT_EQ(images[0], images[1]);
}

TEST_F(ViloAppBaseImagesTest, ANameWithAResourceIdUsesTheResourcesImage)
{
    roots.WriteContent("properties/resources.xml", R"(<ResourceManifest version="2"><Resources id="A">
        <Image id="IMAGE_GEM" path="images/gem"/></Resources></ResourceManifest>)");
    ASSERT_TRUE(app.mResourceManager->ParseResourcesFile("properties/resources.xml"));
    // No file images/other is written, so an image can only come from the path in the manifest.
    Vilo::SharedImageRef byId = app.GetSharedImage("images/other|IMAGE_GEM", "", nullptr, true, false);
    ASSERT_NE(static_cast<Vilo::DeviceImage*>(byId), nullptr); // the record's file, not "images/other"
    EXPECT_EQ(static_cast<Vilo::DeviceImage*>(byId)->GetWidth(), 3);
    // An id the manager does not have: the file before the bar.
    Vilo::SharedImageRef byFile = app.GetSharedImage("images/gem|IMAGE_NONE", "", nullptr, true, false);
    ASSERT_NE(static_cast<Vilo::DeviceImage*>(byFile), nullptr);
    // Both names end at images/gem, so they share one entry although they were asked for
    // differently.
    EXPECT_EQ(byFile.mShared, byId.mShared);
}

TEST_F(ViloAppBaseImagesTest, HslConversionAndHueRotation)
{
    EXPECT_EQ(app.HSLToRGB(0, 0, 128), 0xFF808080u);
    EXPECT_EQ(app.HSLToRGB(0, 255, 128), 0xFFFF0101u);
    struct Case {
        int offset;
        uint32_t result;
    };
    // The integer conversion loses one step; offsets count modulo a turn.
    const Case cases[] = {{0, 0xFFFE0000u}, {-256, 0xFFFE0000u}, {256, 0xFFFE0000u}, {128, 0xFF00FEFEu}, {384, 0xFF00FEFEu}};
    for (const Case& c : cases) {
        Vilo::MemoryImage image;
        SetRow(&image, {0xFFFF0000u});
        app.RotateImageHue(&image, c.offset);
        EXPECT_EQ(image.GetBits()[0], c.result) << c.offset;
    }
    Vilo::MemoryImage translucent;
    SetRow(&translucent, {0x40808080u});
    // Grey has no saturation, so a hue offset has nothing to turn.
    app.RotateImageHue(&translucent, 77);
    EXPECT_EQ(translucent.GetBits()[0], 0x40808080u); // grey keeps its colour and its alpha
}

TEST_F(ViloAppBaseImagesTest, ColorizeAndMirror)
{
    Vilo::MemoryImage image;
    SetRow(&image, {0xFFFF8000u, 0x80402010u});
    app.ColorizeImage(&image, Vilo::Color::White);
    EXPECT_EQ(image.GetBits()[0], 0xFEFE7F00u); // c * 255 / 256
    // Starts from the pixel left by the first call. Alpha 0xFE and green 0x7F come through a
    // factor of 255 unchanged here, without the step lost above.
    app.ColorizeImage(&image, Vilo::Color(512, 255, 0, 255));
    EXPECT_EQ(image.GetBits()[0], 0xFEFF7F00u); // red doubled and clamped, blue gone
    // A null image is accepted; the call only has to return.
    app.ColorizeImage(nullptr, Vilo::Color::White);
    // Components far outside 0..255 saturate instead of overflowing their products.
    Vilo::MemoryImage extreme;
    SetRow(&extreme, {0x80402010u, 0x00000001u});
    app.ColorizeImage(&extreme, Vilo::Color(INT_MAX, 0, INT_MIN, 184297605));
    // Red 0x40 x INT_MAX and alpha 0x80 x 184297605 exceed 32 bits and must end at 255, while blue
    // 0x10 x INT_MIN ends at 0.
    EXPECT_EQ(extreme.GetBits()[0], 0xFFFF0000u);
    // A zero component stays zero however large its factor.
    EXPECT_EQ(extreme.GetBits()[1], 0x00000000u);

    Vilo::MemoryImage row;
    // An odd length, so the middle pixel has no partner and must stay in place.
    SetRow(&row, {1, 2, 3, 4, 5});
    app.MirrorImage(&row);
    EXPECT_EQ(std::vector<uint32_t>(row.GetBits(), row.GetBits() + 5), (std::vector<uint32_t>{5, 4, 3, 2, 1}));
}

} // namespace
