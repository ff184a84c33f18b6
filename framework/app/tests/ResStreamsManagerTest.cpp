/*
 * Builds small resource bundles with rsb::Write, stores them as main.rsb in the test's content
 * folder and checks what ResStreamsManager makes of them. A test passes the bytes to Open, which
 * puts a new manager into the shared streams pointer, then loads groups and compares files and
 * pixels with their source. The damage tests first change bytes of a good bundle and look for an
 * error, a refusal or an orderly return. The manifest tests hand the opened bundle to a
 * ResourceManager and read its records or error text. SetUp installs the driver in the application
 * before a manager exists, and TearDown removes them in reverse order.
 */
#include "framework/app/ResStreamsManager.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/MemoryImage.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"
#include "framework/app/tests/ResStreamsTestTextures.h"
#include "tools/rsbpack/RsbWriter.h"

namespace {

using Vilo::ResStreamsManager;

// No terminating zero is added, so "hello" gives five bytes, and Resident gets the same five back
// by their stated size.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

using Vilo::testing::ExpectedColor;
using Vilo::testing::MakeTexture;

// Holds one application, one driver and the manager under test. Opening another bundle in the same
// test replaces the manager but keeps the application and the driver, so a loop over damaged
// copies starts each pass with a new manager.
class ResStreamsManagerTest : public hostkit::testing::HostTest {
protected:
    void SetUp() override
    {
        // The application's own driver pointer is kept here because the fixture's driver dies
        // before the application does; TearDown has to put the old pointer back before that
        // happens.
        mSavedDriver = app.mResStreamsDriver;
        app.mResStreamsDriver = &driver;
        driver.InitWithApp(&app);
    }
    void TearDown() override
    {
        // The manager goes first, while the driver it was opened with is still installed and
        // alive.
        streams.reset();
        app.mResStreamsDriver = mSavedDriver;
    }

    // The order of the groups fixes the numbers the tests use: Common is 0, Extra is 1 and Bare is
    // 2. Composites are numbered apart from them, Menu 0 and Bare 1. Reordering either list breaks
    // the tests that compare group numbers.
    static rsb::Bundle SampleBundle()
    {
        rsb::Bundle bundle;
        // The backslash and the capital B are there on purpose: the tests ask for "SUB/b.bin" and
        // "sub/b.bin", so the lookup has to ignore case and the kind of slash.
        rsb::Group common{"Common", {{"properties/a.txt", Bytes("hello")}, {"sub\\B.bin", Bytes("0123456789")}}, {}, true, 0};
        common.mTextures.push_back(MakeTexture(1, "images/gem.png.ptx", 100, 60, 0));
        // Format 21 is stored in tiles of 32 x 32, so this texture is 2 x 2 tiles. MakeTexture
        // writes w / 32 whole tile columns, so a tiled width has to be a multiple of 32.
        common.mTextures.push_back(MakeTexture(2, "images/tile.ptx", 64, 64, 21));
        // An odd width in a two-byte format: a row is 33 * 2 = 66 bytes and the texture 7 * 66 =
        // 462, which shows up errors of row length that rounder sizes would hide.
        common.mTextures.push_back(MakeTexture(3, "images/flat.ptx", 33, 7, 2));
        rsb::Group extra{"Extra", {{"extra.txt", Bytes("extra")}}, {MakeTexture(4, "x.ptx", 40, 40, 1)}, false, 2};
        rsb::Group bare{"Bare", {{"bare.txt", Bytes("bare")}}, {}, true, 0};
        bundle.mGroups = {common, extra, bare};
        // "Bare" names both a composite and a group, so the lookup has to choose between them.
        // Extra is tied to art resolution 960 inside Menu, which leaves it out of a plain load of
        // that composite.
        bundle.mComposites = {{"Menu", {{"Common", 0, 0}, {"Extra", 960, 0}}}, {"Bare", {{"Bare", 0, 0}}}};
        return bundle;
    }

    // A failed write is recorded with EXPECT because ASSERT cannot be used in a function that
    // returns a value; the caller then gets an empty vector. Callers that need the place of a
    // group's data pass a layout to be filled.
    std::vector<uint8_t> Write(const rsb::Bundle& bundle, rsb::Layout* layout = nullptr)
    {
        std::string error;
        std::vector<uint8_t> bytes = rsb::Write(bundle, &error, layout);
        EXPECT_FALSE(bytes.empty()) << error;
        return bytes;
    }

    // Returns the manager's own verdict, so tests of damaged bundles can expect false. The file is
    // overwritten by each call, and the earlier manager is destroyed after the new one has been
    // constructed and before the new one reads the bundle.
    bool Open(const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE(hostkit::fs::WriteFileAtomic(roots.Content() + "/main.rsb", bytes).ok());
        streams = std::make_unique<ResStreamsManager>(&app);
        return streams->InitializeWithRSB("main.rsb");
    }

    std::string Resident(const std::string& path, unsigned group = ResStreamsManager::kNoGroup)
    {
        unsigned char* data = nullptr;
        unsigned size = 0;
        if (!streams->GetResidentFileBuffer(group, path, &data, &size))
            return "<none>";
        return std::string(reinterpret_cast<char*>(data), size);
    }

    // The image of a loaded texture, checked pixel by pixel against its source.
    void ExpectTexture(const std::string& path, int t, uint32_t format, uint32_t width, uint32_t height)
    {
        Vilo::Image* image = nullptr;
        ASSERT_TRUE(streams->GetImage(ResStreamsManager::kNoGroup, path, &image)) << path;
        // GetImage hands the image over to the caller. It is wrapped before the next ASSERT, since
        // a failing ASSERT returns from this helper at once and would otherwise leak it.
        std::unique_ptr<Vilo::Image> owned(image);
        Vilo::MemoryImage* memory = image->AsMemoryImage();
        ASSERT_NE(memory, nullptr);
        ASSERT_EQ(memory->GetWidth(), int(width)) << path;
        ASSERT_EQ(memory->GetHeight(), int(height)) << path;
        const uint32_t* bits = memory->GetBits();
        // Rows follow each other without padding, so pixel (5, 2) of the 100 wide texture is
        // bits[205]. The first wrong pixel ends the helper, which keeps a broken texture from
        // printing thousands of failures.
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                ASSERT_EQ(bits[y * width + x], ExpectedColor(t, format, x, y)) << path << " " << x << "," << y;
    }

    // Declared before the driver and the manager so that it outlives both: members are destroyed
    // in reverse order, and the other two were given its address.
    Vilo::ViloAppBase app;
    Vilo::iPhoneOSResStreamsDriver driver;
    Vilo::IResStreamsDriver* mSavedDriver = nullptr;
    std::unique_ptr<ResStreamsManager> streams;
};

// Follows one group from the closed to the loaded state. Names are asked for in other case and
// with other slashes than the bundle was written with, so each check also covers how paths are
// compared.
TEST_F(ResStreamsManagerTest, LoadsGroupsWrittenByTheToolWithTheirFilesAndTextures)
{
    ASSERT_TRUE(Open(Write(SampleBundle())));
    ASSERT_TRUE(streams->IsInitialized());
    const unsigned common = streams->LookupGroup("common");
    EXPECT_EQ(common, 0u);
    // The owner of a file is known from the bundle's global index before its group is loaded,
    // while the file's bytes are not, as the next check shows.
    EXPECT_EQ(streams->GetGroupForFile("SUB/b.bin"), common);
    EXPECT_EQ(Resident("properties/a.txt"), "<none>"); // not loaded yet

    ASSERT_TRUE(streams->ForceLoadGroup(common, ""));
    EXPECT_TRUE(streams->IsGroupLoaded("Common"));
    EXPECT_EQ(Resident("Properties\\A.TXT"), "hello");
    EXPECT_EQ(Resident("sub/b.bin", common), "0123456789");
    EXPECT_EQ(Resident("images/gem.png.ptx"), "<none>"); // a texture entry is no resident file
    // A texture path has a loaded group like any other file of the group, although it has no
    // resident buffer.
    EXPECT_EQ(streams->GetLoadedGroupForFile("images/tile.ptx"), 0);

    // Every texture arrives whole, through inflation and tile cutting.
    ExpectTexture("images/gem.png.ptx", 1, 0, 100, 60);
    ExpectTexture("IMAGES/TILE.PTX", 2, 21, 64, 64);
    ExpectTexture("images/flat.ptx", 3, 2, 33, 7);
    Vilo::Image* image = nullptr;
    EXPECT_FALSE(streams->GetImage(common, "properties/a.txt", &image)); // a resident file is no texture
}

TEST_F(ResStreamsManagerTest, TexturesConvertToColoursPerFormat)
{
    struct Case {
        uint32_t format;
        std::vector<uint8_t> bytes;
        uint32_t color;
    };
    // Two-byte pixels are read low byte first. {0x30, 0x12} is 0x1230, so red 1, green 2, blue 3
    // and alpha 0, and a four-bit value n becomes n * 17: 0x11, 0x22, 0x33. {0xE0, 0x07} is
    // 0x07E0, green at its full 6 bits, and the 5-6-5 formats get alpha 0xFF.
    const Case cases[] = {
        {0, {0x10, 0x20, 0x30, 0x40}, 0x40302010}, // B, G, R, A
        {1, {0x0F, 0xF0}, 0xFFFF0000},             // 4-4-4-4: red 15, alpha 15
        {21, {0x30, 0x12}, 0x00112233},
        {2, {0x00, 0xF8}, 0xFFFF0000}, // 5-6-5: red 31
        {22, {0xE0, 0x07}, 0xFF00FF00},
        {7, {0x0F, 0xF0}, 0xFFFF0000}, // unknown codes are 4-4-4-4
    };
    for (const Case& c : cases) {
        uint32_t color = 0;
        Vilo::ResStreamToARGB(c.format, c.bytes.data(), 1, &color);
        EXPECT_EQ(color, c.color) << c.format;
    }
}

// More textures than the driver's fixed decode-task pool holds, all cut from
// one read: the tasks past the pool come from the heap.
TEST_F(ResStreamsManagerTest, ManySmallTexturesOutgrowTheTaskPools)
{
    rsb::Bundle bundle;
    rsb::Group many{"Many", {{"m.txt", Bytes("m")}}, {}, false, 0};
    for (int t = 0; t < 40; ++t)
        many.mTextures.push_back(MakeTexture(t, "t" + std::to_string(t) + ".ptx", 32, 32, 0));
    bundle.mGroups = {many};
    ASSERT_TRUE(Open(Write(bundle)));
    ASSERT_TRUE(streams->ForceLoadGroup("Many", "")) << streams->GetErrorText();
    // Checks both ends and the neighbours 31 and 32. The texture number is part of every pixel, so
    // a mix-up shows: the first blue byte is 31 * 31 mod 256 = 193 for texture 31 and 224 for
    // texture 32.
    for (int t : {0, 31, 32, 39})
        ExpectTexture("t" + std::to_string(t) + ".ptx", t, 0, 32, 32);
}

TEST_F(ResStreamsManagerTest, CompositesFollowTheActiveChildrenAndGroupsReload)
{
    ASSERT_TRUE(Open(Write(SampleBundle())));
    const unsigned menu = streams->LookupGroup("MENU");
    // A composite's number is its index with kCompositeBit set. Menu has index 0, so the bit
    // stands alone; Bare is composite 1, although the group of that name is number 2.
    EXPECT_EQ(menu, ResStreamsManager::kCompositeBit);
    // A name that is both a composite and a group is the composite.
    EXPECT_EQ(streams->LookupGroup("bare"), ResStreamsManager::kCompositeBit | 1);
    // "Extra" is for art resolution 960 only: without a resource manager it is inactive.
    ASSERT_TRUE(streams->ForceLoadGroup(menu, ""));
    EXPECT_TRUE(streams->IsGroupLoaded(0u));
    EXPECT_FALSE(streams->IsGroupLoaded(1u));

    // Deleting the composite unloads the child it had loaded, and the file's bytes are no longer
    // given out.
    EXPECT_TRUE(streams->DeleteGroup(menu));
    EXPECT_FALSE(streams->IsGroupLoaded(0u));
    EXPECT_EQ(Resident("properties/a.txt"), "<none>");
    // Loads by the group's own name what was first loaded through Menu, which shows that the
    // unload left the group fit to be loaded again.
    ASSERT_TRUE(streams->ForceLoadGroup("Common", ""));
    EXPECT_EQ(Resident("properties/a.txt"), "hello");
    // The plain group with a kept pool loads, unloads and loads again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(streams->ForceLoadGroup("Extra", ""));
        EXPECT_EQ(Resident("EXTRA.TXT"), "extra");
        EXPECT_TRUE(streams->DeleteGroup("Extra"));
    }
    EXPECT_FALSE(streams->HasError());
}

TEST_F(ResStreamsManagerTest, WithoutGlobalIndexLoadedGroupsStillAnswer)
{
    rsb::Bundle bundle = SampleBundle();
    bundle.mGlobalIndex = false;
    ASSERT_TRUE(Open(Write(bundle)));
    EXPECT_FALSE(streams->HasGlobalFileIndex());
    // Without the index a file's group cannot be told while the group is not loaded. After the
    // load below the answer comes from the loaded groups, here 1 for Extra.
    EXPECT_EQ(streams->GetGroupForFile("extra.txt"), ResStreamsManager::kNoGroup);
    ASSERT_TRUE(streams->ForceLoadGroup("Extra", ""));
    EXPECT_EQ(streams->GetLoadedGroupForFile("extra.txt"), 1);
}

// Another thread's load waits for the main thread's updates: the manager's
// own, and the application's update step, which is what serves the game's
// loading thread.
TEST_F(ResStreamsManagerTest, AnotherThreadWaitsForTheMainThreadsUpdates)
{
    ASSERT_TRUE(Open(Write(SampleBundle())));
    // UpdateFrames serves the manager the application points to, so the test's manager has to
    // stand in its place for the second kind of update.
    ResStreamsManager* const own = std::exchange(app.mResStreamsManager, streams.get());
    const std::function<void()> updates[] = {[&] { streams->Update(); }, [&] { app.UpdateFrames(); }};
    for (const auto& update : updates) {
        // Starts both rounds with the group unloaded. Without this the second load would find the
        // group already there and prove nothing about waiting.
        streams->DeleteGroup("Common");
        // The loop below polls this from another thread, so it is atomic. The plain bool next to
        // it is read after join, which makes the loader's write visible.
        std::atomic<bool> done{false};
        bool loaded = false;
        std::thread loader([&] {
            loaded = streams->ForceLoadGroup("Common", "");
            done = true;
        });
        // The updates must run until the loader reports done. Joining first would leave both
        // threads waiting, since the load moves on through the updates made here.
        while (!done)
            update();
        loader.join();
        EXPECT_TRUE(loaded);
        EXPECT_EQ(Resident("properties/a.txt"), "hello");
    }
    // Put back before the test ends, because TearDown destroys the test's manager and the
    // application would keep a pointer to it. The checks above use EXPECT, so a failure cannot
    // skip this line.
    app.mResStreamsManager = own;
}

// Corruptions of the index, each of which must make the bundle unusable
// with a message naming it, and never be read past.
TEST_F(ResStreamsManagerTest, HostileIndexesAreRefused)
{
    namespace H = Vilo::ResStreamHeader;
    rsb::Layout layout;
    const std::vector<uint8_t> good = Write(SampleBundle(), &layout);
    uint32_t groupTable;
    std::memcpy(&groupTable, &good[H::kGroupTableOffset], 4);
    // Overwrites four bytes at a byte offset. memcpy is used because the position in the byte
    // vector need not be aligned for a uint32_t.
    auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    const size_t group0 = groupTable;
    uint32_t pool0;
    std::memcpy(&pool0, &good[H::kPoolTableOffset], 4);
    // Each change starts from a fresh copy of the good bundle, so a case stands for one kind of
    // damage. The counts and sizes are chosen so large that a check by adding or multiplying in 32
    // bits could wrap around: 0xFFFFFF00 plus an offset of 0x200 would be 0x100.
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> cases = {
        {"truncated header", [](auto& b) { b.resize(100); }},
        {"header past the end", [&](auto& b) { put(b, H::kHeaderSize, static_cast<uint32_t>(b.size() + 1)); }},
        {"tiny header size", [&](auto& b) { put(b, H::kHeaderSize, 0x6C); }},
        {"group table past the header", [&](auto& b) { put(b, H::kGroupCount, 0x10000000); }},
        {"map past the header", [&](auto& b) { put(b, H::kGroupMapSize, 0x7FFFFFF0); }},
        {"bad pool index", [&](auto& b) { put(b, group0 + 136, 99); }},
        {"group data past the end", [&](auto& b) { put(b, group0 + 128, 0xFFFFFF00); }},
        {"resident part larger than its pool", [&](auto& b) { put(b, group0 + 152, 0x100000); }},
        {"texture of width 0", [&](auto& b) {
             uint32_t textures;
             std::memcpy(&textures, &b[H::kTextureTableOffset], 4);
             put(b, textures, 0);
         }},
        {"too narrow tiled texture", [&](auto& b) {
             // Texture records are 16 bytes apart and gem.png.ptx comes first, so tile.ptx starts
             // at 16. Its new width of 16 gives 16 / 32 = 0 whole tile columns.
             uint32_t textures;
             std::memcpy(&textures, &b[H::kTextureTableOffset], 4);
             put(b, textures + 16, 16); // width 16 of the 21-format texture
             put(b, textures + 24, 32);
         }},
        {"texture table past the header", [&](auto& b) { put(b, group0 + 200, 0x0FFFFFFF); }},
        {"pool instance far larger than its group", [&](auto& b) { put(b, pool0 + 128, 0xFFFFFDFB); }},
        {"more pool instances than the pool has groups", [&](auto& b) { put(b, pool0 + 136, 2); }},
    };
    for (const auto& [name, corrupt] : cases) {
        std::vector<uint8_t> bytes = good;
        corrupt(bytes);
        EXPECT_FALSE(Open(bytes)) << name;
        EXPECT_FALSE(streams->IsInitialized()) << name;
        EXPECT_NE(streams->GetErrorText().find("main.rsb"), std::string::npos) << name;
        // After a refused open the manager answers as if it held no groups, and the load below
        // returns false instead of waiting for data.
        EXPECT_EQ(streams->LookupGroup("Common"), ResStreamsManager::kNoGroup) << name;
        EXPECT_FALSE(streams->ForceLoadGroup("Common", "")) << name;
    }
}

// Corruptions of group data, found while loading: the load fails, the error
// is kept, and ForceLoadGroup returns instead of spinning.
TEST_F(ResStreamsManagerTest, HostileGroupDataFailsTheLoad)
{
    rsb::Layout layout;
    const std::vector<uint8_t> good = Write(SampleBundle(), &layout);
    uint32_t groupTable;
    std::memcpy(&groupTable, &good[Vilo::ResStreamHeader::kGroupTableOffset], 4);
    auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    // Adds two sizes from the first group's record. Texture data starts that many bytes after the
    // group's start, which is where the zlib cases do their damage.
    const uint32_t residentSize = [&] {
        uint32_t h, d;
        std::memcpy(&h, &good[groupTable + 144], 4);
        std::memcpy(&d, &good[groupTable + 152], 4);
        return h + d;
    }();
    const size_t gpu0 = layout.mGroupOffsets[0] + residentSize;
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> cases = {
        {"corrupt zlib stream", [&](auto& b) {
             // The two header bytes of the zlib stream stay as they are, so inflation starts and
             // meets the damage in the compressed data. The next case breaks the header itself.
             for (size_t i = gpu0 + 2; i < gpu0 + 40; ++i)
                 b[i] ^= 0x5A;
         }},
        {"bad zlib header", [&](auto& b) { b[gpu0] = 0; }},
        {"bad checksum", [&](auto& b) { b[layout.mGroupOffsets[1] - 1] ^= 0xFF; }},
        {"file map outside the resident part", [&](auto& b) { put(b, layout.mGroupOffsets[0] + 76, 0xFFFFF000); }},
        {"group without resident data", [&](auto& b) {
             put(b, groupTable + 144, 0);
             put(b, groupTable + 148, 0);
             put(b, groupTable + 152, 0);
         }},
    };
    for (const auto& [name, corrupt] : cases) {
        std::vector<uint8_t> bytes = good;
        corrupt(bytes);
        // Opening still succeeds here: these faults come to light when the group is loaded, not
        // when the index is read.
        ASSERT_TRUE(Open(bytes)) << name;
        EXPECT_FALSE(streams->ForceLoadGroup("Common", "")) << name;
        EXPECT_TRUE(streams->HasError()) << name;
        EXPECT_FALSE(streams->IsGroupLoaded("Common")) << name;
        EXPECT_NE(streams->GetErrorText().find("main.rsb"), std::string::npos) << name;
        EXPECT_FALSE(streams->ForceLoadGroup("Extra", "")) << name; // no further load makes progress
    }
}

// A texture entry of the file map whose image has no pixels is refused; the
// group's other textures still give their images.
TEST_F(ResStreamsManagerTest, TextureEntryOfNoPixelsGivesNoImage)
{
    const std::vector<uint8_t> good = Write(SampleBundle());
    // The entry of images/gem.png.ptx: a texture, index 0, 100 x 60.
    const uint32_t entry[8] = {Vilo::ResStreamFileGPULocationInfo::kTexture, 0, 0, 0, 0, 0, 100, 60};
    const auto* first = reinterpret_cast<const uint8_t*>(entry);
    // Finds the entry by its content, so the test needs no offset of the file map. If the entry's
    // form changes, the check below stops the test before anything is overwritten.
    const auto at = std::search(good.begin(), good.end(), first, first + sizeof(entry));
    ASSERT_NE(at, good.end());
    for (size_t field : {24, 28}) { // the width, then the height
        std::vector<uint8_t> bytes = good;
        // The found position is an iterator into the good bundle, so it is turned into a distance
        // before it is used in the copy.
        std::fill_n(bytes.begin() + (at - good.begin()) + long(field), 4, 0);
        ASSERT_TRUE(Open(bytes)) << field;
        ASSERT_TRUE(streams->ForceLoadGroup("Common", "")) << field;
        Vilo::Image* image = nullptr;
        EXPECT_FALSE(streams->GetImage(ResStreamsManager::kNoGroup, "images/gem.png.ptx", &image)) << field;
        EXPECT_EQ(image, nullptr) << field;
        ExpectTexture("images/flat.ptx", 3, 2, 33, 7);
    }
}

} // namespace

namespace {

// One small group and a manifest with records of several types. Init holds four records, one of
// them with an id already taken, and Init_960 holds one for art resolution 960.
rsb::Bundle ManifestBundle()
{
    rsb::Bundle bundle;
    bundle.mGroups = {{"Init", {{"a.txt", Bytes("a")}}, {}, true, 0}};
    rsb::Resource gem{0, "IMAGE_GEM", "images/gem", {{"anim", "loop"}, {"framedelay", "5"}, {"nobits", std::nullopt}}, {}};
    // Read back in the next test: -2 and 3 as the offset, 10 and 20 as the size in the atlas, and
    // the last numbers as 2 rows and 3 columns.
    gem.mImage = rsb::ImageRecord{1 | 4, -2, 3, 1, 2, 10, 20, 2, 3, "IMAGE_ATLAS"};
    rsb::Resource sound{1, "SOUND_BOOM", "sounds/boom", {{"volume", "0.5"}, {"pan", "-20"}}, {}};
    // Has the type and id of the sound before it but another path and no attributes, so a replaced
    // record would show in both path and volume.
    rsb::Resource dup{1, "SOUND_BOOM", "sounds/other", {}, {}};
    rsb::Resource font{2, "FONT_MAIN", "fonts/main.txt", {{"image", "fonts/main.png"}, {"Tags", "big"}}, {}};
    rsb::Resource file{6, "DATA", "data.bin", {}, {}};
    bundle.mManifest = {{"Init", {{"Init", 0, 0, {gem, sound, dup, font}}, {"Init_960", 960, 0, {file}}}}};
    return bundle;
}

} // namespace

TEST_F(ResStreamsManagerTest, TheBundleManifestFillsTheResourceManager)
{
    ASSERT_TRUE(Open(Write(ManifestBundle())));
    Vilo::ResourceManager manager(&app);
    // The duplicate id is left out; the rest of the manifest loads.
    ASSERT_TRUE(streams->LoadResourcesManifest(&manager)) << manager.GetErrorText();

    auto* gem = static_cast<Vilo::ResourceManager::ImageRes*>(manager.GetBaseRes(Vilo::ResType_Image, "IMAGE_GEM"));
    ASSERT_NE(gem, nullptr);
    EXPECT_STREQ(gem->mPath, "images/gem");
    EXPECT_STREQ(gem->mResGroup, "Init");
    EXPECT_STREQ(gem->mParentGroup, "Init");
    EXPECT_TRUE(gem->mNoTriRep);
    EXPECT_FALSE(gem->mAtlas);
    EXPECT_EQ(gem->mOffset.x, -2);
    EXPECT_EQ(gem->mOffset.y, 3);
    EXPECT_EQ(gem->mParentId, "IMAGE_ATLAS");
    EXPECT_EQ(gem->mAtlasW, 10);
    EXPECT_EQ(gem->mAtlasH, 20);
    EXPECT_EQ(gem->mRows, 2);
    EXPECT_EQ(gem->mCols, 3);
    EXPECT_EQ(gem->mAnimInfo.mPlayMode, Vilo::AnimInfo::ANIM_LOOP);
    EXPECT_EQ(gem->mAnimInfo.mDelayPerFrame, 5);
    EXPECT_TRUE(gem->mPurgeBits); // "nobits" without a value

    auto* sound = static_cast<Vilo::ResourceManager::SoundRes*>(manager.GetBaseRes(Vilo::ResType_Sound, "SOUND_BOOM"));
    ASSERT_NE(sound, nullptr);
    EXPECT_STREQ(sound->mPath, "sounds/boom");
    EXPECT_DOUBLE_EQ(sound->mVolume, 0.5);
    EXPECT_EQ(sound->mPan, -20);
    auto* font = static_cast<Vilo::ResourceManager::FontRes*>(manager.GetBaseRes(Vilo::ResType_Font, "FONT_MAIN"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->mImagePath, "fonts/main.png");
    EXPECT_EQ(font->mTags, "big");

    // Three of the four records written: the image, the first sound and the font.
    EXPECT_EQ(manager.mResGroupMap["Init"].size(), 3u);
    EXPECT_EQ(manager.mResGroupMap["Init_960"].size(), 1u);
    const auto& subGroups = manager.mCompositeResGroupMap["Init"].mSubGroups;
    ASSERT_EQ(subGroups.size(), 2u);
    EXPECT_EQ(subGroups.back().mName, "Init_960");
    EXPECT_EQ(subGroups.back().mArtRes, 960);
}

// A manifest table that does not fit the index fails the parse, naming the
// bundle; nothing is read past the index.
TEST_F(ResStreamsManagerTest, HostileManifestsFailNamingTheBundle)
{
    namespace H = Vilo::ResStreamHeader;
    const std::vector<uint8_t> good = Write(ManifestBundle());
    auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto get = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, &good[at], 4);
        return v;
    };
    // The group's record starts with the offset of its name, followed at 4 by the number of its
    // sub-groups; the cases below overwrite these fields in place.
    const uint32_t table = get(H::kManifestGroupTableOffset);
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> cases = {
        {"group count past the index", [&](auto& b) { put(b, H::kManifestGroupCount, 0x7FFFFFFF); }},
        {"sub-group count past the index", [&](auto& b) { put(b, table + 4, 0x7FFFFFFF); }},
        {"resource count past the index", [&](auto& b) { put(b, table + 12 + 12, 0x40000000); }},
        {"group name outside the string pool", [&](auto& b) { put(b, table, 0xFFFFFFF0); }},
    };
    for (const auto& [name, corrupt] : cases) {
        std::vector<uint8_t> bytes = good;
        corrupt(bytes);
        // The bundle opens although its manifest is damaged, because the manifest is checked when
        // it is loaded. The error text then lands in the resource manager.
        ASSERT_TRUE(Open(bytes)) << name;
        Vilo::ResourceManager manager(&app);
        EXPECT_FALSE(streams->LoadResourcesManifest(&manager)) << name;
        EXPECT_NE(manager.GetErrorText().find("main.rsb"), std::string::npos) << name << ": " << manager.GetErrorText();
    }
}

// An image record asking for a grid or frame table no image can hold fails
// the manifest, naming the bundle and the image, before anything is made for
// it.
TEST_F(ResStreamsManagerTest, ImageGridsPastAnImageFailTheManifest)
{
    // Builds kMaxAnimFrames entries, one before the loop and one for each pass from 1 up; a limit
    // of 4 would give "0,0,0,0". That many frames is already refused.
    std::string frameMap = "0";
    for (int i = 1; i < Vilo::kMaxAnimFrames; ++i) frameMap += ",0";
    struct Case {
        int16_t rows, cols;
        std::vector<std::pair<std::string, std::optional<std::string>>> attributes;
        const char* error;
    };
    // 16385 is one more than the limit and 32767 the largest value an int16_t holds. The last case
    // has a legal 1 x 2 grid, so its frame table alone can be the cause.
    const Case cases[] = {
        {16385, 1, {}, "image IMAGE_GEM: rows and cols must be at most 16384"},
        {1, 32767, {{"anim", "loop"}, {"enddelay", "5"}}, "image IMAGE_GEM: rows and cols must be at most 16384"},
        {1, 2, {{"anim", "loop"}, {"framemap", frameMap}},
         "image IMAGE_GEM: the animation must have fewer than 32768 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        rsb::Bundle bundle = ManifestBundle();
        // A reference into the bundle, so the changes reach the bytes as long as they are made
        // before Write.
        rsb::Resource& gem = bundle.mManifest[0].mSubGroups[0].mResources[0];
        gem.mAttributes = c.attributes;
        gem.mImage.mRows = c.rows;
        gem.mImage.mCols = c.cols;
        ASSERT_TRUE(Open(Write(bundle)));
        Vilo::ResourceManager manager(&app);
        EXPECT_FALSE(streams->LoadResourcesManifest(&manager));
        EXPECT_EQ(manager.GetErrorText(), "Resource stream " + roots.Content() + "/main.rsb: " + c.error);
    }
}

// Bundles with random damage anywhere: opening, loading every group, the
// lookups and the manifest either work or fail; nothing is read out of
// bounds (the sanitizer build checks) and no load spins for ever.
TEST_F(ResStreamsManagerTest, RandomlyDamagedBundlesFailCleanly)
{
    rsb::Bundle bundle = SampleBundle();
    bundle.mManifest = ManifestBundle().mManifest;
    const std::vector<uint8_t> good = Write(bundle);
    // A fixed seed gives the same damage in every run, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few steps, so the lowest eight are
        // dropped before the callers take remainders.
        return seed >> 8;
    };
    for (int round = 0; round < 150; ++round) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + int(next() % 4);
        for (int i = 0; i < flips; ++i) {
            // Most damage goes to the index, where every field is a size or an offset.
            const size_t range = next() % 4 != 0 ? std::min<size_t>(bytes.size(), 4096) : bytes.size();
            // Flips a single bit of one byte. Up to four such flips are made in a round, and two
            // may hit the same place.
            bytes[next() % range] ^= static_cast<uint8_t>(1u << (next() % 8));
        }
        if (!Open(bytes))
            continue;
        // The results are left unchecked, since a damaged group may load or fail; the point is
        // that each call returns.
        for (const char* group : {"Common", "Extra", "Bare", "Menu"})
            streams->ForceLoadGroup(group, "");
        // Copies as many bytes as the manager reports, so a size that runs past the buffer would
        // be noticed by the sanitizer.
        Resident("properties/a.txt");
        Vilo::Image* image = nullptr;
        if (streams->GetImage(ResStreamsManager::kNoGroup, "images/gem.png.ptx", &image))
            delete image;
        Vilo::ResourceManager manager(&app);
        streams->LoadResourcesManifest(&manager);
        streams->DeleteGroup("Menu");
    }
}
