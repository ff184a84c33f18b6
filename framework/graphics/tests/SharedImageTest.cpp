/*
 * Checks the counted handles to shared images, the application's map of records behind them and
 * the pool that lends render targets. A handle refers either to a record, whose holder count it
 * keeps, or to a private image that it may own. Requests by path go through the application, which
 * finds or makes the record; releases only lower the count, and deletion waits for a later
 * cleanup. The last test follows images out of the pool through Lock and back through Unlock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/SharedImage.h"
#include "framework/graphics/tests/RecordingDevice.h"
#include "framework/render/DeviceImage.h"
#include "hostkit/testing/Testing.h"

namespace Vilo::testing {
namespace {

TEST(SharedImageRef, CopiesShareTheRecordButNeverOwnThePrivateImage) {
    ViloAppBase app;
    SharedImage record;
    {
        SharedImageRef a(&record);
        SharedImageRef b = a;
        SharedImageRef c;
        c = b;
        // Construction from a record, copying and assignment each add one holder.
        EXPECT_EQ(record.mHolders, 3);
        b.Release();
        c = &record; // re-assigning the same record keeps the count
        // Self-assignment must not drop the hold it is about to take: a and c remain after b's
        // release, so the count is 2.
        c = c;
        EXPECT_EQ(record.mHolders, 2);
        a.Release();
        // c still holds the record here, so nothing is due for cleaning until its destructor runs
        // at the end of the scope.
        EXPECT_FALSE(app.mCleanSharedImages);
    }
    EXPECT_EQ(record.mHolders, 0);
    EXPECT_TRUE(app.mCleanSharedImages) << "the last release marks the map for cleaning";

    // A private image has no record and no count; mOwnsPrivate alone decides which handle deletes
    // it.
    auto* image = new MemoryImage(&app);
    SharedImageRef owner;
    owner = image;
    owner.mOwnsPrivate = true;
    owner = image; // the same image again: kept, not deleted
    SharedImageRef copy(owner);
    // If the copy took ownership too, the two releases below would delete the same image twice.
    EXPECT_FALSE(copy.mOwnsPrivate);
    EXPECT_EQ(static_cast<MemoryImage*>(copy), image);
    EXPECT_EQ(static_cast<Image*>(copy), image);
    EXPECT_EQ(static_cast<DeviceImage*>(copy), nullptr) << "a private image is not a device image";
    copy.Release();
    owner.Release(); // deletes the image once (the sanitizer build checks)
    EXPECT_EQ(static_cast<MemoryImage*>(owner), nullptr);
}

// A handle kept past the application's end (an effect destroyed after it)
// finds its record without the image, which went with the application.
TEST(SharedImageRef, AHandleOutlivingTheApplicationHoldsNoImage) {
    // Declared outside the scope so that its destructor runs after the application's.
    SharedImageRef late;
    {
        ViloAppBase app;
        late = app.SetSharedImage("late", "", new DeviceImage(&app), nullptr);
        ASSERT_NE(static_cast<DeviceImage*>(late), nullptr);
        // The returned handle is a temporary, so this record has no holder when the application
        // ends, unlike the one held by late.
        app.SetSharedImage("dropped", "", new DeviceImage(&app), nullptr);
    }
    EXPECT_EQ(static_cast<DeviceImage*>(late), nullptr);
    EXPECT_EQ(late.mShared->mHolders, 1);
    late.Release(); // into a record that still exists (the sanitizer build checks)
}

class SharedImageMapTest : public hostkit::testing::HostTest {
protected:
    // mApp is already constructed when this body runs; the file driver is in place before a test
    // makes its first request.
    SharedImageMapTest() { ViloAppBase::InitFileDriver(); }
    // Writes a one-pixel PNG and returns its full path. A failed write marks the test as failed
    // but does not stop it.
    std::string WritePng(const std::string& name, uint32_t pixel) {
        ImageLib::Image image(1, 1);
        image.GetBits()[0] = pixel;
        std::string path = roots.Content() + "/" + name;
        EXPECT_TRUE(ImageLib::WritePNGImage(path, &image));
        return path;
    }
    RecordingApp mApp;
};

TEST_F(SharedImageMapTest, OneRecordPerNameWhateverItsCase) {
    std::string path = WritePng("gem.png", 0xFF123456);
    bool isNew = false;
    SharedImageRef first = mApp.mApp.GetSharedImage(path, "", &isNew, true, false);
    EXPECT_TRUE(isNew);
    ASSERT_NE(static_cast<DeviceImage*>(first), nullptr);
    EXPECT_EQ(first->GetBits()[0], 0xFF123456u);
    EXPECT_EQ(first->mSourcePath, path);
    // The fourth argument of GetSharedImage decides this flag: true leaves it off, false sets it,
    // as the variant below shows.
    EXPECT_FALSE(first->HasImageFlag(IMGFLAG_NOTRIREP));

    // The last seven characters, "gem.png", are swapped for capitals; the directory part keeps its
    // case.
    std::string shouting = path.substr(0, path.size() - 7) + "GEM.PNG";
    SharedImageRef second = mApp.mApp.GetSharedImage(shouting, "", &isNew, true, false);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(static_cast<MemoryImage*>(second), static_cast<MemoryImage*>(first));
    // The variant name is part of the key, so the same path gets a second record.
    SharedImageRef variant = mApp.mApp.GetSharedImage(path, "AltFontImage1", &isNew, false, false);
    EXPECT_TRUE(isNew);
    EXPECT_TRUE(variant->HasImageFlag(IMGFLAG_NOTRIREP));
    EXPECT_EQ(mApp.mApp.mSharedImageMap.size(), 2u);

    SharedImageRef blank = mApp.mApp.GetSharedImage("!scratch", "", nullptr, true, false);
    ASSERT_NE(static_cast<MemoryImage*>(blank), nullptr);
    EXPECT_EQ(blank->mWidth, 0);
    SharedImageRef missing = mApp.mApp.GetSharedImage(roots.Content() + "/none", "", nullptr, true, false);
    EXPECT_EQ(static_cast<MemoryImage*>(missing), nullptr);
}

TEST_F(SharedImageMapTest, CleaningDeletesOnlyUnheldRecords) {
    std::string path = WritePng("a.png", 0xFF000000);
    SharedImageRef held = mApp.mApp.GetSharedImage(path, "held", nullptr, true, false);
    mApp.mApp.GetSharedImage(path, "dropped", nullptr, true, false); // released at once
    EXPECT_EQ(mApp.mApp.mSharedImageMap.size(), 2u) << "nothing is deleted before the cleanup";
    mApp.mApp.CleanSharedImages();
    EXPECT_EQ(mApp.mApp.mSharedImageMap.size(), 1u);
    EXPECT_FALSE(mApp.mApp.mCleanSharedImages);
    EXPECT_EQ(held->GetBits()[0], 0xFF000000u);
}

TEST_F(SharedImageMapTest, ConcurrentRequestsShareOneLoad) {
    std::string path = WritePng("t.png", 0xFF00FF00);
    constexpr int kThreads = 8;
    // Each thread writes only its own elements of refs and created, so the arrays need no lock and
    // only the application's map is contended.
    SharedImageRef refs[kThreads];
    bool created[kThreads] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { refs[i] = mApp.mApp.GetSharedImage(path, "", &created[i], true, false); });
    for (std::thread& t : threads) t.join();
    int creators = 0;
    for (int i = 0; i < kThreads; ++i) {
        // A bool adds 0 or 1, so the sum counts the threads that were told they made the record.
        creators += created[i];
        ASSERT_NE(static_cast<MemoryImage*>(refs[i]), nullptr);
        EXPECT_EQ(static_cast<MemoryImage*>(refs[i]), static_cast<MemoryImage*>(refs[0]));
    }
    EXPECT_EQ(creators, 1);
    EXPECT_EQ(mApp.mApp.mSharedImageMap.begin()->second.mHolders, kThreads);
}

TEST(SharedRenderTarget, PoolLendsImagesBySizeAndFlags) {
    RecordingApp app;
    SharedRenderTarget one, two, three, four;
    Image* first = one.Lock(512, 384, 0, "first");
    Image* second = two.Lock(512, 384, 0, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->HasImageFlag(IMGFLAG_RENDERTARGET));
    EXPECT_EQ(first->mWidth, 512);
    // New images are cleared through their GPU drawing context.
    EXPECT_EQ(app.Device().Calls(), (std::vector<std::string>{"ClearColorBuffer (0,0,0,0)", "ClearColorBuffer (0,0,0,0)"}));
    SharedRenderTarget::Pool* pool = app.mApp.GetSharedRenderTargetPool();
    EXPECT_EQ(pool->mEntries[0].mDebugName, "first");
    EXPECT_EQ(pool->mEntries[1].mDebugName, "NULL");

    EXPECT_TRUE(one.Unlock());
    // A second Unlock has nothing to give back and says so.
    EXPECT_FALSE(one.Unlock());
    // Returning an image clears its debug name but keeps the entry, which is why the next Lock can
    // get the same image.
    EXPECT_EQ(pool->mEntries[0].mDebugName, "");
    EXPECT_EQ(three.Lock(512, 384, 0, "again"), first) << "a returned image is lent again";
    // Both earlier images are on loan and were asked for without this flag, so the pool grows to
    // three entries.
    Image* other = four.Lock(512, 384, IMGFLAG_A8R8G8B8, "flags");
    EXPECT_NE(other, first);
    EXPECT_NE(other, second);
    EXPECT_EQ(pool->mEntries.size(), 3u);
    EXPECT_EQ(three.GetCurrentLockImage(), first);
    for (SharedRenderTarget* target : {&two, &three, &four}) target->Unlock();
}

} // namespace
} // namespace Vilo::testing
