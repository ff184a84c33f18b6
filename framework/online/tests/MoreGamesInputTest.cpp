// Replies and cached files the more-games manager must survive: error
// statuses, transport failures, damaged cached images and manifests of the
// wrong shape or size.

#include <gtest/gtest.h>

#include "framework/online/tests/MoreGamesFixture.h"

namespace Vilo::moregamestest {
namespace {

// Any status outside 2xx fails the load as a 404 text reply does: nothing
// of that reply is processed or cached. A transport failure empties the
// catalogue.
struct FailureCase {
    const char* name;
    const char* failingPath; // the route that fails
    Reply (*reply)();        // null for a transport failure
    int entriesLeft;
};

// A reply that closes the connection half way through its body.
Reply CutOff() {
    Reply cut = Serve(std::string(4000, 'x'), "image/png");
    cut.cutOff = true;
    return cut;
}

class MoreGamesFailureTest : public MoreGamesTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MoreGamesFailureTest, AFailedReplyFailsTheLoadAndIsNeverCached) {
    const FailureCase& c = GetParam();
    ServeCatalogue(1);
    if (c.reply == nullptr && std::string(c.failingPath) == kManifestPath)
        hostkit::settings::Override("moregames.baseURL",
                                    "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/mg/");
    else
        server.Route("GET", c.failingPath, c.reply != nullptr ? c.reply() : CutOff());
    MoreGamesManager manager(&app(), "quorvin3", "en");
    manager.AddListener(&listener);
    manager.LoadFromCache(L"");
    ASSERT_TRUE(Settle(manager));

    EXPECT_TRUE(manager.Failed());
    EXPECT_EQ(manager.GetItemCount(), c.entriesLeft);
    const bool manifestFailed = std::string(c.failingPath) == kManifestPath;
    const std::string failedUrl = manifestFailed ? manager.GetManifestURL() : Url(c.failingPath);
    EXPECT_FALSE(hostkit::fs::Stat(MoreGames::TranslateToCacheFileName(failedUrl)).exists)
        << "the failed reply is not cached";
    EXPECT_FALSE(MoreGames::ReadFinishMarker().has_value());
    if (manifestFailed) {
        EXPECT_EQ(Registry("MORE_GAMES_LAST_MANIFEST_TIME"), -1);
        EXPECT_EQ(RequestsTo("/img/a.png"), 0) << "the failed manifest was not processed";
    }
}

// A reply whose body is a whole manifest, sent with an error status.
Reply ManifestWithStatus(int status) {
    Reply reply;
    reply.status = status;
    reply.contentType = "application/json";
    reply.body = R"({"manual_version_id":9,"skus":[{"display_name":"x","image":"http://127.0.0.1:1/z.png"}]})";
    return reply;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, MoreGamesFailureTest,
    ::testing::Values(
        FailureCase{"Manifest404", MoreGamesTest::kManifestPath, [] { return Serve("Not Found", "text/plain", 404); }, 0},
        FailureCase{"Manifest500Page", MoreGamesTest::kManifestPath,
                    [] { return Serve("<html>oops</html>", "text/html", 500); }, 0},
        FailureCase{"Manifest500Json", MoreGamesTest::kManifestPath, [] { return ManifestWithStatus(500); }, 0},
        FailureCase{"Manifest418Json", MoreGamesTest::kManifestPath, [] { return ManifestWithStatus(418); }, 0},
        FailureCase{"ManifestTransport", MoreGamesTest::kManifestPath, nullptr, 0},
        FailureCase{"Image500Png", "/img/a.png", [] { return Serve(Png(4, 3, 0xFFFF0000), "image/png", 500); }, 2},
        FailureCase{"Image404Text", "/img/b.png", [] { return Serve("missing", "text/plain", 404); }, 2},
        FailureCase{"Image503Bytes", "/img/bg2.png",
                    [] { return Serve("\x01\x02", "application/octet-stream", 503); }, 2},
        FailureCase{"ImageTransport", "/img/a.png", nullptr, 0}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

using MoreGamesInputTest = MoreGamesTest;

// A cached image that does not hold what its header says, or names a size
// beyond the framework's image limits, counts as missing: it is fetched
// again and cached whole.
TEST_F(MoreGamesInputTest, DamagedCachedImagesAreFetchedAgain) {
    LoadedCatalogue(1);
    const std::string file = CacheFileOf("/img/a.png");
    struct Damage {
        const char* name;
        int32_t width, height;
        size_t pixelBytes;
    };
    for (const Damage& d : std::vector<Damage>{{"short", 4, 3, 40},
                                              {"long", 4, 3, 52},
                                              {"header only", 4, 3, 0},
                                              {"side too long", 16385, 1, 4 * 16385},
                                              {"too many pixels", 16384, 16384, 16},
                                              {"negative", -1, -4, 16},
                                              {"wrapping", 65536, 65536, 0}}) {
        SCOPED_TRACE(d.name);
        Buffer damaged;
        damaged.WriteInt32(d.width);
        damaged.WriteInt32(d.height);
        const std::vector<unsigned char> pixels(d.pixelBytes, 0xAB);
        if (!pixels.empty()) damaged.WriteBytes(pixels.data(), int(pixels.size()));
        ASSERT_TRUE(MoreGames::WriteBufferToCacheFile(file, &damaged));
        const int before = RequestsTo("/img/a.png");

        MoreGamesManager manager(&app(), "quorvin3", "en");
        manager.LoadFromCache(L"");
        ASSERT_TRUE(Settle(manager));
        EXPECT_FALSE(manager.Failed());
        EXPECT_EQ(RequestsTo("/img/a.png"), before + 1);
        ASSERT_EQ(manager.GetItemCount(), 2);
        const Image* image = manager.GetGameInfoByIndex(0)->mProductImage.get();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth() * 10 + image->GetHeight(), 43);
        EXPECT_EQ(hostkit::fs::Stat(file).size, uint64_t(8 + 4 * 4 * 3));
    }
    // A text reply once cached under an image's name reads as missing too.
    ASSERT_TRUE(hostkit::fs::WriteFileAtomic(file, std::vector<uint8_t>{'{', '"', 'e', '"', ':', '1', '}'}).ok());
    MoreGamesManager manager(&app(), "quorvin3", "en");
    manager.LoadFromCache(L"");
    ASSERT_TRUE(Settle(manager));
    EXPECT_EQ(hostkit::fs::Stat(file).size, uint64_t(8 + 4 * 4 * 3));
}

// Manifests read from the cache (no network): only object entries count,
// only string values of an entry, numbers as integers or numeric strings;
// a manifest cut short is processed as far as it was read.
TEST_F(MoreGamesInputTest, ManifestsOfTheWrongShapeGiveWhatTheyHoldAndNoMore) {
    struct ManifestCase {
        std::string text;
        std::vector<std::wstring> titles;
        int width, gap, version;
    };
    const std::vector<ManifestCase> cases = {
        {R"({"skus":["a",{"display_name":"x"},7,null,[{"display_name":"n"}],{"DISPLAY_NAME":"y"},true]})",
         {L"x", L"y"}, 0, 0, -1},
        {R"({"skus":{"display_name":"x"}})", {}, 0, 0, -1},
        {R"({"skus":"x","default_item_bg":7})", {}, 0, 0, -1},
        {R"([{"display_name":"x"}])", {}, 0, 0, -1},
        {R"({"skus":[{"display_name":5,"text":true,"url":null,"image":7,"bg":{},"nid":[]}]})", {L""}, 0, 0, -1},
        {R"({"default_item_width":"12px","default_item_gap":3.5,"manual_version_id":"7"})", {}, 12, 0, 7},
        {R"({"default_item_width":[],"default_item_gap":"-4","manual_version_id":{"v":1}})", {}, 0, -4, -1},
        {R"({"manual_version_id":99999999999999999999})", {}, 0, 0, -1},
        // Cut short, and a string the reader refuses: the entry opened last
        // is kept without its title.
        {R"({"skus":[{"display_name":"x"},{"display_na)", {L"x", L""}, 0, 0, -1},
        {R"({"skus":[{"display_name":"bad \xff\xfe utf-8"}]})", {L""}, 0, 0, -1},
        {"garbage", {}, 0, 0, -1},
        {"", {}, 0, 0, -1},
    };
    for (const ManifestCase& c : cases) {
        SCOPED_TRACE(c.text);
        MoreGamesManager manager(&app(), "quorvin3", "en");
        Buffer text;
        text.WriteBytes(reinterpret_cast<const unsigned char*>(c.text.data()), int(c.text.size()));
        ASSERT_TRUE(MoreGames::WriteBufferToCacheFile(MoreGames::TranslateToCacheFileName(manager.GetManifestURL()),
                                                      &text));
        MoreGames::WriteFinishMarker(MoreGamesManager::GetTime());
        manager.LoadFromCache(L"");
        EXPECT_FALSE(manager.IsBusy());
        EXPECT_FALSE(manager.Failed());
        std::vector<std::wstring> titles;
        for (int i = 0; i < manager.GetItemCount(); ++i) titles.push_back(manager.GetGameInfoByIndex(i)->mTitle);
        EXPECT_EQ(titles, c.titles);
        for (int i = 0; i < manager.GetItemCount(); ++i) {
            EXPECT_EQ(manager.GetGameInfoByIndex(i)->mBackgroundState, 0);
            EXPECT_TRUE(manager.GetGameInfoByIndex(i)->IsComplete());
        }
        EXPECT_EQ(manager.mDefaultItemWidth, c.width);
        EXPECT_EQ(manager.mDefaultItemGap, c.gap);
        if (c.version != -1) {
            EXPECT_EQ(manager.mCachedVersion, c.version);
        }
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(MoreGamesInputTest, AManifestOfAHundredThousandEntriesGivesTheEntriesReadInOrder) {
    std::string text = R"({"skus":[)";
    for (int i = 0; i < 100000; ++i) text += (i % 2 ? R"("s",{"nid":")" : R"({"nid":")") + std::to_string(i) + R"("},)";
    text.back() = ']';
    text += "}";
    MoreGamesManager manager(&app(), "quorvin3", "en");
    manager.AddListener(&listener);
    Buffer buffer;
    buffer.WriteBytes(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    ASSERT_TRUE(
        MoreGames::WriteBufferToCacheFile(MoreGames::TranslateToCacheFileName(manager.GetManifestURL()), &buffer));
    MoreGames::WriteFinishMarker(MoreGamesManager::GetTime());
    manager.LoadFromCache(L"");
    EXPECT_FALSE(manager.IsBusy());
    // The reader keeps what a document can hold (65535 values a container);
    // the entries read are all there, in order (the last one cut short).
    const int count = manager.GetItemCount();
    EXPECT_GT(count, 20000);
    EXPECT_LT(count, 100000);
    for (int i = 0; i + 1 < count; ++i) ASSERT_EQ(manager.GetGameInfoByIndex(i)->mNid, std::to_string(i));
    EXPECT_EQ(listener.added.size(), size_t(count));
    EXPECT_EQ(listener.addedIndexes.back(), count - 1);
    manager.Reset(true);
    EXPECT_EQ(listener.removed.size(), size_t(count));
}

} // namespace
} // namespace Vilo::moregamestest
