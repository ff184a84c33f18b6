/*
 * Exercises the more-games catalogue from end to end: the pure string and number rules first, then
 * whole launches against a test server, then the refresh clock and the viewing report. A launch
 * leaves its mark in the registry and the cache directory, and the next launch in the same test
 * reads it, so the order of the launches decides what is downloaded. Network work finishes only
 * while the main loop runs, so the tests settle the manager before looking at results. Time is
 * moved by setting the wall clock, and the recording listener is replaced wherever a test counts
 * events afresh.
 */
#include <gtest/gtest.h>

#include <climits>
#include <chrono>
#include <filesystem>
#include <thread>

#include "framework/foundation/JsonReader.h"
#include "framework/online/MetricsManager.h"
#include "framework/online/tests/MoreGamesFixture.h"
#include "hostkit/clock/Clock.h"

namespace Vilo::moregamestest {
namespace {

using MoreGamesManagerTest = MoreGamesTest;

TEST_F(MoreGamesManagerTest, UrlsCacheNamesAndManifestWordsFollowTheirRules) {
    const std::string dir = MoreGames::GetCachesDir();
    EXPECT_EQ(dir, hostkit::fs::CachesDir() + "/moregames/");
    struct NameCase {
        const char* url;
        std::string name;
    };
    for (const NameCase& c : std::vector<NameCase>{
             {"http://host/c/d.png", "host_c_d.png"},
             {"http:host/x-1.png", "host_x-1.png"},
             // Not one plain name: the URL's SHA-256.
             {"https://host/x", "36701dd4f76a868b85fa8465968bb0ec3b69bc2843b80dad2be356283021aa65"},
             {"http://..", "a2a8b6721d586130feef8d3ff9c24029b402f0e134a7b0230637891302d13410"},
             {"http://host/a?b=c", "0351ed4f26c61db244065bbac99253d33d8158c386096ddc1426abeaaa0f1417"},
             {"http://", "8c8dac95aa0a16cdc1d9219faf6edef368449abe8bc11404601ca000013efe9d"},
         })
        EXPECT_EQ(MoreGames::TranslateToCacheFileName(c.url), dir + c.name) << c.url;
    // Neither the marker nor a name too long for the file system.
    EXPECT_NE(MoreGames::TranslateToCacheFileName("http:finish.ok"), dir + "finish.ok");
    // A SHA-256 digest is 32 bytes, so 64 hex characters, however long the URL was: the 300-letter
    // path adds exactly 64 to the directory's length.
    EXPECT_EQ(MoreGames::TranslateToCacheFileName("http://h/" + std::string(300, 'a')).size(), dir.size() + 64);

    MoreGamesManager manager(&app(), "quorvin3", "en");
    // One manager serves all the rows, so the platform has to follow the art resolution at each
    // call and not be fixed at construction. The last row leaves the resolution at 0, which is why
    // the manifest URLs below end in "ios/ipad3".
    for (auto [artRes, platform] : std::vector<std::pair<int, const char*>>{{320, "ios/iphone3g"},
                                                                           {480, "ios/iphone3g"},
                                                                           {640, "ios/iphone4"},
                                                                           {960, "ios/iphone4"},
                                                                           {768, "ios/ipad"},
                                                                           {1024, "ios/ipad"},
                                                                           {1536, "ios/ipad3"},
                                                                           {0, "ios/ipad3"}}) {
        app().mResourceManager->mArtRes = artRes;
        EXPECT_EQ(manager.GetPlatformName(), platform) << artRes;
    }
    EXPECT_EQ(manager.GetManifestURL(), Url("/mg/games/quorvin3/ios/ipad3"));
    // English adds no language part to the path; another language goes in as a segment right after
    // "/mg".
    EXPECT_EQ(MoreGamesManager(&app(), "quorvin3", "fr").GetManifestURL(), Url("/mg/fr/games/quorvin3/ios/ipad3"));

    // The words ignore case and share one scale for both axes: 0 is the near edge, 1 the centre, 2
    // the far edge. An unknown or empty word gives 3, a value of its own, so it is not mistaken
    // for the near edge.
    for (auto [word, value] : std::vector<std::pair<const char*, int>>{
             {"center", 1}, {"CENTER", 1}, {"left", 0}, {"Top", 0}, {"right", 2}, {"bottom", 2}, {"centre", 3}, {"", 3}})
        EXPECT_EQ(MoreGamesManager::JustificationFromString(word), value) << word;

    StructuredData numbers;
    const std::string text = R"({"s":"7","n":7,"d":7.5,"b":true,"a":[],"p":"12px","w":"x","neg":"-4",
                                 "big":99999999999,"bigs":"-99999999999"})";
    std::vector<unsigned char> bytes(text.begin(), text.end());
    ASSERT_TRUE(JsonReader().Read(bytes.data(), unsigned(bytes.size()), &numbers, nullptr));
    // Whole numbers and strings convert; a fraction, a boolean, an array or a missing path gives
    // the caller's default, here -1. A string is read up to its first non-digit, so "12px" is 12,
    // while "x" gives 0 and not the default. Values beyond the int range are clamped: 99999999999
    // becomes INT_MAX.
    for (auto [path, value] : std::vector<std::pair<const char*, int>>{{"$.s", 7},
                                                                       {"$.n", 7},
                                                                       {"$.d", -1},
                                                                       {"$.b", -1},
                                                                       {"$.a", -1},
                                                                       {"$.missing", -1},
                                                                       {"$.p", 12},
                                                                       {"$.w", 0},
                                                                       {"$.neg", -4},
                                                                       {"$.big", INT_MAX},
                                                                       {"$.bigs", INT_MIN}})
        EXPECT_EQ(MoreGamesManager::MyIntegerForPath(&numbers, path, -1), value) << path;

    // Only http and https pass, in either case, and both slashes are required, so "http:/x" is
    // refused. The manifest supplies the links, so this decides which of them may be opened.
    for (auto [url, web] : std::vector<std::pair<const char*, bool>>{{"http://store.example/a", true},
                                                                     {"HTTPS://store.example/a", true},
                                                                     {"javascript:alert(1)", false},
                                                                     {"file:///etc/passwd", false},
                                                                     {"itms-apps://x", false},
                                                                     {"http:/x", false},
                                                                     {"", false}})
        EXPECT_EQ(MoreGamesManager::IsWebLink(url), web) << url;
}

// First launch: nothing; second: the manifest in the background, then the
// catalogue loads and is cached; third, offline within the day: all of it
// from the cache.
TEST_F(MoreGamesManagerTest, LaunchesDownloadOnlyFromTheSecondAndFillTheCatalogueFromTheCacheWithinTheDay) {
    ServeCatalogue(1);
    // The returned manager is dropped at once; what the second launch builds on is the registry
    // flag checked below.
    Launch();
    EXPECT_TRUE(server.Requests().empty()) << "nothing is downloaded on the very first launch";
    bool launched = false;
    EXPECT_TRUE(app().RegistryReadBoolean("MORE_GAMES_LAUNCHED", &launched) && launched);

    std::unique_ptr<MoreGamesManager> manager = Launch();
    EXPECT_EQ(manager->mMode, 1);
    ASSERT_TRUE(Settle(*manager));
    EXPECT_EQ(RequestsTo(kManifestPath), 1);
    EXPECT_EQ(manager->GetItemCount(), 0) << "the background refresh only fetches the manifest";

    manager->LoadFromCache(L"");
    ASSERT_TRUE(Settle(*manager));
    ASSERT_FALSE(manager->Failed());
    ASSERT_EQ(manager->GetItemCount(), 2);
    GameInfo* first = manager->GetGameInfoByIndex(0);
    GameInfo* second = manager->GetGameInfoByIndex(1);
    // The accented and Japanese letters show that the manifest's text reaches the wide strings
    // decoded, one character each, and not as raw UTF-8 bytes.
    EXPECT_EQ(first->mTitle, L"Caf\u00e9 Quest");
    EXPECT_EQ(first->mDescription, L"\u00dcber \u65e5\u672c");
    EXPECT_EQ(first->mLinkURL, "https://store.example/a");
    EXPECT_EQ(first->mNid + first->mVid, "n1v1");
    EXPECT_EQ(first->mJustifyX, 1);
    EXPECT_EQ(first->mJustifyY, 2);
    // State 2 means the entry borrows the manager's default background, state 1 that it has its
    // own. mBackground is a plain pointer to whichever applies, so it is valid only as long as
    // that owner keeps the image.
    EXPECT_EQ(first->mBackgroundState, 2);
    EXPECT_EQ(first->mBackground, manager->mDefaultBackground.get());
    EXPECT_EQ(second->mBackgroundState, 1);
    EXPECT_EQ(second->mBackground, second->mOwnBackground.get());
    EXPECT_TRUE(first->IsComplete() && second->IsComplete());
    EXPECT_EQ(manager->mDefaultItemWidth, 200);
    EXPECT_EQ(manager->mDefaultItemGap, 12);
    EXPECT_EQ(listener.addedIndexes, (std::vector<int>{0, 1}));
    // Four images for two entries: two product images, the second entry's own background and the
    // shared default one, which is reported once.
    EXPECT_EQ(listener.images.size(), 4u);
    EXPECT_EQ(manager->mNetworkServiceManager.mChannels.count("2"), 1u) << "the default background's channel";

    // The tiles are DeviceImages of the GL device, pixel for pixel the PNGs.
    struct Tile {
        Image* image;
        int width, height;
        uint32_t argb;
    };
    for (const Tile& t : {Tile{first->mProductImage.get(), 4, 3, kRed}, Tile{second->mProductImage.get(), 2, 2, kGreen},
                          Tile{manager->mDefaultBackground.get(), 6, 5, kBlue},
                          Tile{second->mOwnBackground.get(), 6, 5, kGrey}}) {
        auto* image = dynamic_cast<DeviceImage*>(t.image);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->graphicsDriver, stack.driver.get());
        ASSERT_EQ(image->GetWidth(), t.width);
        ASSERT_EQ(image->GetHeight(), t.height);
        const uint32_t* bits = image->GetBits();
        EXPECT_EQ(std::count(bits, bits + t.width * t.height, t.argb), t.width * t.height);
    }

    // The product image drawn by the ES 2.0 device.
    RenderDevice3D* device = stack.device();
    const HRenderContext context = device->CreateContext(stack.screen(), HRenderContext());
    device->SetCurrentContext(context);
    Color black(0, 0, 0, 255);
    device->Clear(black);
    device->Blt(first->mProductImage.get(), 0, 0, TRect<int>(0, 0, 4, 3), Color::White, 0);
    device->Flush(0x2);
    const hostkit::gl::testing::Frame frame = stack.ReadScreen();
    // The image is 4 x 3 at the origin, so (3, 2) is its last pixel and (4, 2) the first one past
    // its right edge, still the clear colour. Together they catch a wrong size or an offset.
    EXPECT_EQ(frame.Argb(3, 2), kRed);
    EXPECT_EQ(frame.Argb(4, 2), 0xFF000000u);

    // The cache: the manifest as readable JSON, the images, the marker; the
    // versions in the registry.
    const auto cached = nlohmann::json::parse(FileText(CacheFileOf(kManifestPath)));
    EXPECT_EQ(cached, Catalogue(1));
    // The images are cached decoded, not as PNG: 8 bytes and then 4 per pixel. The 4 x 3 image
    // takes 8 + 48 = 56 bytes, the 6 x 5 one 8 + 120 = 128.
    for (auto [path, width, height] :
         std::vector<std::tuple<const char*, int, int>>{{"/img/a.png", 4, 3}, {"/img/bg2.png", 6, 5}})
        EXPECT_EQ(hostkit::fs::Stat(CacheFileOf(path)).size, uint64_t(8 + 4 * width * height)) << path;
    EXPECT_NEAR(double(*MoreGames::ReadFinishMarker()), double(MoreGamesManager::GetTime()), 60);
    EXPECT_EQ(Registry("CachedMoreGamesVersion"), 1);
    EXPECT_NEAR(Registry("MORE_GAMES_LAST_MANIFEST_TIME"), double(MoreGamesManager::GetTime()), 60);
    EXPECT_FALSE(hostkit::fs::Stat(MoreGames::GetCachesTmpDir()).exists);
    EXPECT_EQ(Registry("LastMoreGamesVersion"), -1);
    manager->SetVisible(true);
    EXPECT_EQ(Registry("LastMoreGamesVersion"), 1) << "shown: the content counts as read";
    // The entries belong to this manager, so first and second must not be used after this line.
    manager.reset();

    // Third run, an hour later and offline.
    hostkit::settings::Override("net.offline", true);
    // 3600 seconds is well inside the 86400 for which the marker holds, so the launch has no
    // reason to ask the server.
    hostkit::clock::testing::SetWall(hostkit::clock::WallSeconds() + 3600);
    const size_t requests = server.Requests().size();
    listener = Recorder();
    manager = Launch();
    EXPECT_FALSE(manager->IsBusy()) << "no check is due within the day";
    manager->LoadFromCache(L"");
    EXPECT_FALSE(manager->IsBusy()) << "everything came from the cache at once";
    EXPECT_FALSE(manager->Failed());
    ASSERT_EQ(manager->GetItemCount(), 2);
    EXPECT_EQ(manager->GetGameInfoByIndex(0)->mTitle, L"Caf\u00e9 Quest");
    EXPECT_TRUE(manager->GetGameInfoByIndex(0)->IsComplete() && manager->GetGameInfoByIndex(1)->IsComplete());
    // Index 29 is the last of the 6 x 5 = 30 pixels, so the cached image was read back to its end.
    EXPECT_EQ(dynamic_cast<DeviceImage*>(manager->GetGameInfoByIndex(1)->mOwnBackground.get())->GetBits()[29], kGrey);
    EXPECT_EQ(server.Requests().size(), requests);
}

// A new version keeps the previous catalogue in "moregames.tmp" while it
// loads: a transport failure puts it back, a complete load drops it.
TEST_F(MoreGamesManagerTest, ANewVersionCopiesTheCacheAsideAndAFailureRestoresIt) {
    LoadedCatalogue(1);
    const int64_t marker = *MoreGames::ReadFinishMarker();
    // One second more than a day, the smallest age at which a refresh falls due.
    hostkit::clock::testing::SetWall(hostkit::clock::WallSeconds() + 86401);

    nlohmann::json next = Catalogue(2);
    // The third entry's image points at a port that refuses connections. That makes a transport
    // failure in the middle of a load whose manifest is itself valid.
    next["skus"].push_back({{"image", "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/c.png"}});
    server.Route("GET", kManifestPath, Serve(next.dump(), "application/json"));
    // The background refresh sees the new version and puts the previous
    // catalogue aside.
    std::unique_ptr<MoreGamesManager> manager = Launch();
    ASSERT_TRUE(Settle(*manager));
    const std::string aside = MoreGames::GetCachesTmpDir() + std::filesystem::path(CacheFileOf(kManifestPath)).filename().string();
    EXPECT_EQ(nlohmann::json::parse(FileText(aside)).at("manual_version_id"), 1);
    EXPECT_TRUE(hostkit::fs::Stat(MoreGames::GetCachesTmpDir() + "finish.ok").exists);
    // Cleared so that the three removals counted below come from the failed load alone: two
    // working entries and the one with the unreachable image.
    listener = Recorder();
    manager->LoadFromCache(L"");
    ASSERT_TRUE(Settle(*manager));
    EXPECT_TRUE(manager->Failed());
    EXPECT_EQ(manager->GetItemCount(), 0);
    EXPECT_EQ(listener.removed.size(), 3u) << "the listeners hear of each entry dropped";
    EXPECT_EQ(nlohmann::json::parse(FileText(CacheFileOf(kManifestPath))).at("manual_version_id"), 1);
    // The old marker returns with the old files. A fresh one would claim that version 1 had just
    // been checked and put off the next attempt by a day.
    EXPECT_EQ(MoreGames::ReadFinishMarker(), marker);
    EXPECT_FALSE(hostkit::fs::Stat(MoreGames::GetCachesTmpDir()).exists);
    EXPECT_EQ(Registry("CachedMoreGamesVersion"), 1);

    // Served whole, version 2 loads, replaces the copy and is the one read.
    server.Route("GET", kManifestPath, Serve(Catalogue(2).dump(), "application/json"));
    // The same manager tries again without a relaunch, so the earlier failure must not stick. The
    // restored marker is over a day old, so a check is still due.
    manager->LoadFromCache(L"");
    ASSERT_TRUE(Settle(*manager));
    EXPECT_FALSE(manager->Failed());
    EXPECT_EQ(manager->GetItemCount(), 2);
    EXPECT_FALSE(hostkit::fs::Stat(MoreGames::GetCachesTmpDir()).exists);
    EXPECT_EQ(Registry("CachedMoreGamesVersion"), 2);
    EXPECT_EQ(nlohmann::json::parse(FileText(CacheFileOf(kManifestPath))).at("manual_version_id"), 2);
}

TEST_F(MoreGamesManagerTest, LosingTheFocusMidLoadEmptiesTheCatalogueAndIgnoresLateReplies) {
    ServeCatalogue(1);
    // The first image of each channel waits until released; the others
    // queue behind it.
    Reply held = Serve(Png(4, 3, kRed), "image/png");
    held.hold = true;
    for (const char* path : {"/img/a.png", "/img/bg.png"}) server.Route("GET", path, held);
    // Spends the first launch, which downloads nothing, so that the next one behaves as a later
    // run.
    Launch();
    std::unique_ptr<MoreGamesManager> manager = Launch();
    manager->LoadFromCache(L"");
    // The entries exist as soon as the manifest is read, before any image arrives, so two items
    // and a busy manager mean the load is halfway.
    ASSERT_TRUE(hostkit::runloop::testing::RunUntil([&] { return manager->GetItemCount() == 2; }, 60000));
    ASSERT_TRUE(manager->IsBusy());
    // Waits until both held requests have reached the server, for 10000 steps of 1 ms at least
    // before giving up. The main loop is not run here, so the manager's state stays put meanwhile.
    for (int waited = 0; server.Held() < 2 && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server.Held(), 2);
    // Copied before the catalogue is emptied, and compared afterwards as addresses only; the
    // entries themselves may be gone by then.
    const std::vector<GameInfo*> entries = listener.added;

    manager->LostFocus();
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(manager->GetItemCount(), 0);
    EXPECT_EQ(listener.removed, entries) << "one GameInfoRemoved per entry";

    // The requests of the default channel go on; their replies are ignored.
    server.Release();
    const NetworkServiceManager::Channel& channel = manager->mNetworkServiceManager.mDefaultChannel;
    // Waits until the last queued image has been asked for and no slot has a transaction left.
    // Without this the checks below could pass merely because the late replies had not come in
    // yet.
    ASSERT_TRUE(hostkit::runloop::testing::RunUntil(
        [&] {
            return RequestsTo("/img/bg2.png") == 1 && channel.mQueue.empty() &&
                   std::none_of(channel.mSlots.begin(), channel.mSlots.end(),
                                [](const auto& slot) { return slot->mRequest.mTransaction != nullptr; });
        },
        60000));
    EXPECT_EQ(manager->GetItemCount(), 0);
    EXPECT_FALSE(manager->Failed());
    EXPECT_TRUE(listener.images.empty());
    EXPECT_FALSE(hostkit::fs::Stat(CacheFileOf("/img/a.png")).exists) << "a late reply is not cached";
    // The marker stands for a complete load, so an abandoned one must leave none; otherwise the
    // next launch would take the partial cache for a full one.
    EXPECT_FALSE(MoreGames::ReadFinishMarker().has_value());
}

TEST_F(MoreGamesManagerTest, ARefreshFallsDueADayAfterTheMarkerOrWithAMarkerFarAhead) {
    MoreGamesManager manager(&app(), "quorvin3", "en");
    const int64_t now = MoreGamesManager::GetTime();
    EXPECT_TRUE(manager.TimeToCheckServer()) << "no marker";
    // Both limits are inclusive. A marker exactly 86400 seconds old still holds and one second
    // more makes it due; one up to 100000 seconds ahead is tolerated, and 100001 is not. Without
    // the second limit, a marker written while the clock was far ahead would block refreshes until
    // that time came.
    for (auto [offset, due] : std::vector<std::pair<int64_t, bool>>{{0, false},
                                                                   {-86400, false},
                                                                   {-86401, true},
                                                                   {-25 * 3600, true},
                                                                   {100000, false},
                                                                   {100001, true}}) {
        MoreGames::WriteFinishMarker(now + offset);
        // The manager is the same in every round, so the time has to come from the marker just
        // written and not from a remembered value.
        EXPECT_EQ(manager.GetLastDownloadTime(), now + offset);
        EXPECT_EQ(manager.TimeToCheckServer(), due) << offset;
        EXPECT_EQ(manager.NeedsSync(), due) << offset;
    }
    // A marker of another layout counts as absent.
    Buffer other;
    // The time that follows is current, so only the leading number can be the reason the marker is
    // rejected. It then reads as time 0, which makes a check due.
    other.WriteInt16(255);
    other.WriteInt64(now);
    ASSERT_TRUE(MoreGames::WriteBufferToCacheFile(MoreGames::GetCachesDir() + "finish.ok", &other));
    EXPECT_EQ(manager.GetLastDownloadTime(), 0);
    EXPECT_TRUE(manager.TimeToCheckServer());
}

// The viewing report disables the metrics manager before opening its report,
// so no report is made (kept as the game relies on: its telemetry enables
// the manager before each of its own reports).
TEST_F(MoreGamesManagerTest, TheViewingReportDisablesTheMetricsManagerAndMarksTheContentRead) {
    // Written before the launch, so the new manager finds version 4 as the cached one; showing the
    // panel then records it as the last seen.
    app().RegistryWriteInteger("CachedMoreGamesVersion", 4);
    std::unique_ptr<MoreGamesManager> manager = Launch();
    MetricsManager metrics;
    metrics.mSamplingNumber = 0;
    metrics.SetDefaultThrottle(1);
    manager->SetMetricsManager(&metrics);
    manager->SetVisible(true);
    EXPECT_EQ(Registry("LastMoreGamesVersion"), 4);
    // Seven seconds pass between showing and hiding, so there is a viewing time to report, and the
    // empty report list is not due to a visit of no length.
    hostkit::clock::testing::SetWall(hostkit::clock::WallSeconds() + 7);
    manager->SetVisible(false);
    EXPECT_FALSE(metrics.mEnabled);
    EXPECT_TRUE(metrics.mReports.empty());
    EXPECT_FALSE(manager->mReportOpen);
}

} // namespace
} // namespace Vilo::moregamestest
