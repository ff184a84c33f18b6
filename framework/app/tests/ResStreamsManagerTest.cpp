#include "framework/app/ResStreamsManager.h"

#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "framework/app/ViloAppBase.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"
#include "tools/rsbpack/RsbWriter.h"

namespace {

using Vilo::ResStreamsManager;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Pixel value of (x, y) in texture t, two or four bytes wide.
uint8_t Pixel(int t, uint32_t x, uint32_t y, uint32_t byte) { return static_cast<uint8_t>(t * 31 + x * 7 + y * 13 + byte); }

rsb::Texture MakeTexture(int t, const std::string& path, uint32_t w, uint32_t h, uint32_t format)
{
    rsb::Texture texture{path, w, h, format, {}, 0};
    const uint32_t bpp = Vilo::ResStreamBytesPerPixel(format);
    if (Vilo::ResStreamIsTiledFormat(format)) {
        const uint32_t tileRows = (h + 31) / 32;
        for (uint32_t tr = 0; tr < tileRows; ++tr)
            for (uint32_t tc = 0; tc < w / 32; ++tc)
                for (uint32_t py = 0; py < 32; ++py)
                    for (uint32_t px = 0; px < 32; ++px)
                        for (uint32_t b = 0; b < bpp; ++b)
                            texture.mData.push_back(Pixel(t, tc * 32 + px, tr * 32 + py, b));
    } else {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                for (uint32_t b = 0; b < bpp; ++b)
                    texture.mData.push_back(Pixel(t, x, y, b));
    }
    return texture;
}

// A driver that names each texture and keeps what the decode tasks upload,
// so that tests can compare the textures with their sources.
class CapturingDriver : public Vilo::iPhoneOSResStreamsDriver {
public:
    bool AttachGroupToPool(Vilo::ResStreamsPool* pool, int instance, Vilo::ResStreamsGroup* oldGroup,
                           Vilo::ResStreamsGroup* newGroup) override
    {
        iPhoneOSResStreamsDriver::AttachGroupToPool(pool, instance, oldGroup, newGroup);
        if (newGroup)
            for (uint32_t& name : newGroup->mTextureRefs)
                name = ++mNextName;
        return true;
    }
    void UploadTexturePart(uint32_t name, const Vilo::ResStreamTextureDescriptor& t, uint32_t x, uint32_t y,
                           uint32_t w, uint32_t h, const uint8_t* data) override
    {
        const uint32_t bpp = Vilo::ResStreamBytesPerPixel(t.mFormat);
        std::vector<uint8_t>& pixels = mTextures[name];
        pixels.resize(size_t(t.mWidth) * t.mHeight * bpp);
        for (uint32_t row = 0; row < h && y + row < t.mHeight; ++row)
            std::memcpy(&pixels[(size_t(y + row) * t.mWidth + x) * bpp], data + size_t(row) * w * bpp, size_t(w) * bpp);
    }
    uint32_t mNextName = 0;
    std::map<uint32_t, std::vector<uint8_t>> mTextures;
};

class ResStreamsManagerTest : public hostkit::testing::HostTest {
protected:
    void SetUp() override
    {
        mSavedDriver = app.mResStreamsDriver;
        app.mResStreamsDriver = &driver;
        driver.InitWithApp(&app);
    }
    void TearDown() override
    {
        streams.reset();
        app.mResStreamsDriver = mSavedDriver;
    }

    static rsb::Bundle SampleBundle()
    {
        rsb::Bundle bundle;
        rsb::Group common{"Common", {{"properties/a.txt", Bytes("hello")}, {"sub\\B.bin", Bytes("0123456789")}}, {}, true, 0};
        common.mTextures.push_back(MakeTexture(1, "images/gem.png.ptx", 100, 60, 0));
        common.mTextures.push_back(MakeTexture(2, "images/tile.ptx", 64, 64, 21));
        common.mTextures.push_back(MakeTexture(3, "images/flat.ptx", 33, 7, 2));
        rsb::Group extra{"Extra", {{"extra.txt", Bytes("extra")}}, {MakeTexture(4, "x.ptx", 40, 40, 1)}, false, 2};
        rsb::Group bare{"Bare", {{"bare.txt", Bytes("bare")}}, {}, true, 0};
        bundle.mGroups = {common, extra, bare};
        bundle.mComposites = {{"Menu", {{"Common", 0, 0}, {"Extra", 960, 0}}}, {"Bare", {{"Bare", 0, 0}}}};
        return bundle;
    }

    std::vector<uint8_t> Write(const rsb::Bundle& bundle, rsb::Layout* layout = nullptr)
    {
        std::string error;
        std::vector<uint8_t> bytes = rsb::Write(bundle, &error, layout);
        EXPECT_FALSE(bytes.empty()) << error;
        return bytes;
    }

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

    Vilo::ViloAppBase app;
    CapturingDriver driver;
    Vilo::IResStreamsDriver* mSavedDriver = nullptr;
    std::unique_ptr<ResStreamsManager> streams;
};

TEST_F(ResStreamsManagerTest, LoadsGroupsWrittenByTheToolWithTheirFilesAndTextures)
{
    ASSERT_TRUE(Open(Write(SampleBundle())));
    ASSERT_TRUE(streams->IsInitialized());
    const unsigned common = streams->LookupGroup("common");
    EXPECT_EQ(common, 0u);
    EXPECT_EQ(streams->GetGroupForFile("SUB/b.bin"), common);
    EXPECT_EQ(Resident("properties/a.txt"), "<none>"); // not loaded yet

    ASSERT_TRUE(streams->ForceLoadGroup(common, ""));
    EXPECT_TRUE(streams->IsGroupLoaded("Common"));
    EXPECT_EQ(Resident("Properties\\A.TXT"), "hello");
    EXPECT_EQ(Resident("sub/b.bin", common), "0123456789");
    EXPECT_EQ(Resident("images/gem.png.ptx"), "<none>"); // a texture entry is no resident file
    EXPECT_EQ(streams->GetLoadedGroupForFile("images/tile.ptx"), 0);

    // Every texture arrives whole, through inflation and tile cutting.
    ASSERT_EQ(driver.mTextures.size(), 3u);
    const rsb::Group source = SampleBundle().mGroups[0];
    for (int t = 0; t < 3; ++t) {
        const rsb::Texture& texture = source.mTextures[t];
        const uint32_t bpp = Vilo::ResStreamBytesPerPixel(texture.mFormat);
        const std::vector<uint8_t>& got = driver.mTextures[static_cast<uint32_t>(t + 1)];
        ASSERT_EQ(got.size(), size_t(texture.mWidth) * texture.mHeight * bpp);
        for (uint32_t y = 0; y < texture.mHeight; ++y)
            for (uint32_t x = 0; x < texture.mWidth; ++x)
                ASSERT_EQ(got[(y * texture.mWidth + x) * bpp], Pixel(t + 1, x, y, 0)) << t << " " << x << "," << y;
    }
}

TEST_F(ResStreamsManagerTest, CompositesFollowTheActiveChildrenAndGroupsReload)
{
    ASSERT_TRUE(Open(Write(SampleBundle())));
    const unsigned menu = streams->LookupGroup("MENU");
    EXPECT_EQ(menu, ResStreamsManager::kCompositeBit);
    // A name that is both a composite and a group is the composite.
    EXPECT_EQ(streams->LookupGroup("bare"), ResStreamsManager::kCompositeBit | 1);
    // "Extra" is for art resolution 960 only: without a resource manager it is inactive.
    ASSERT_TRUE(streams->ForceLoadGroup(menu, ""));
    EXPECT_TRUE(streams->IsGroupLoaded(0u));
    EXPECT_FALSE(streams->IsGroupLoaded(1u));

    EXPECT_TRUE(streams->DeleteGroup(menu));
    EXPECT_FALSE(streams->IsGroupLoaded(0u));
    EXPECT_EQ(Resident("properties/a.txt"), "<none>");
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
    EXPECT_EQ(streams->GetGroupForFile("extra.txt"), ResStreamsManager::kNoGroup);
    ASSERT_TRUE(streams->ForceLoadGroup("Extra", ""));
    EXPECT_EQ(streams->GetLoadedGroupForFile("extra.txt"), 1);
}

TEST_F(ResStreamsManagerTest, AnotherThreadWaitsForTheMainThreadsUpdates)
{
    ASSERT_TRUE(Open(Write(SampleBundle())));
    std::atomic<bool> done{false};
    bool loaded = false;
    std::thread loader([&] {
        loaded = streams->ForceLoadGroup("Common", "");
        done = true;
    });
    while (!done)
        streams->Update();
    loader.join();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Resident("properties/a.txt"), "hello");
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
    auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    const size_t group0 = groupTable;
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
             uint32_t textures;
             std::memcpy(&textures, &b[H::kTextureTableOffset], 4);
             put(b, textures + 16, 16); // width 16 of the 21-format texture
             put(b, textures + 24, 32);
         }},
        {"texture table past the header", [&](auto& b) { put(b, group0 + 200, 0x0FFFFFFF); }},
    };
    for (const auto& [name, corrupt] : cases) {
        std::vector<uint8_t> bytes = good;
        corrupt(bytes);
        EXPECT_FALSE(Open(bytes)) << name;
        EXPECT_FALSE(streams->IsInitialized()) << name;
        EXPECT_NE(streams->GetErrorText().find("main.rsb"), std::string::npos) << name;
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
    const uint32_t residentSize = [&] {
        uint32_t h, d;
        std::memcpy(&h, &good[groupTable + 144], 4);
        std::memcpy(&d, &good[groupTable + 152], 4);
        return h + d;
    }();
    const size_t gpu0 = layout.mGroupOffsets[0] + residentSize;
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> cases = {
        {"corrupt zlib stream", [&](auto& b) {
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
        ASSERT_TRUE(Open(bytes)) << name;
        EXPECT_FALSE(streams->ForceLoadGroup("Common", "")) << name;
        EXPECT_TRUE(streams->HasError()) << name;
        EXPECT_FALSE(streams->IsGroupLoaded("Common")) << name;
        EXPECT_NE(streams->GetErrorText().find("main.rsb"), std::string::npos) << name;
        EXPECT_FALSE(streams->ForceLoadGroup("Extra", "")) << name; // no further load makes progress
    }
}

} // namespace
