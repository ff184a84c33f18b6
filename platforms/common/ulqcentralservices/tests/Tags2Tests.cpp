/*
 * Runs Tags2, and the TagsSplitter that chooses between the two request styles, against the
 * loopback tags server. The profile service buffers attribute writes, and a version-2 lookup posts
 * the buffered ones that kRealtime lists for its tag. Lookups wait for an analytics id, then
 * answer through a callback and are reported to the collector in the fixture. Buffered writes age
 * by the virtual clock, so they expire only when a test moves it.
 */
#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"
#include "platforms/common/ulqcentralservices/src/tags/tags.h"
#include "platforms/common/ulqcentralservices/src/tags/tags2.h"
#include "platforms/common/ulqcentralservices/src/tags/tags_splitter.h"
#include "platforms/common/ulqcentralservices/tests/TagServer.h"

namespace ulqcentralservices {
namespace {

using testing::TagServer;

// Maps a tag to the attributes whose recent writes go along with its lookup. "V" includes
// "rejected" because the test server answers that field with an error status.
const RealtimeAttributeMap kRealtime = {{"SDK_CONFIG_CONSENT", {"deviceOS", "deviceMake", "deviceAppVersion"}},
                                        {"V", {"lvl", "rejected"}}};

class Tags2Test : public testing::ServerTest {
protected:
    Tags2Test() {
        // With both ids empty, each test decides when an analytics id appears and lookups may
        // leave the queue.
        platform->setToStringStore(StringStoreKey::UserID, "");
        platform->setToStringStore(StringStoreKey::AnalyticsID, "");
        profile->setUsingTagV2(true);
    }
    std::shared_ptr<Tags2> Make(std::vector<std::string> whiteList = {}) {
        auto made = std::make_shared<Tags2>(platform, log.Config(platform), TagServer::kAppID, server.Url(""),
                                            "production", "Apple", network, 5000, profile, kRealtime,
                                            std::move(whiteList), false);
        // Needed before any lookup: a service that was not started answers with the default and
        // sends nothing.
        made->start(scheduler, reports);
        return made;
    }

    TagServer tagServer{server};
    // Uses the same attribute map as the services, so what the profile buffers and what a lookup
    // asks for agree.
    std::shared_ptr<ProfileService> profile =
        std::make_shared<ProfileService>(log.Config(platform), platform, 350, 60, kRealtime);
};

TEST_F(Tags2Test, PostsTheRecentAttributeWritesOfTheTag) {
    tagServer.Set("V", R"({"v":1})", {{"p", "payload"}});
    auto tags = Make();
    testing::Delivered<GetTagOutput> done;
    // Queued, since no analytics id is known yet.
    tags->getTagRaw("V", R"({"d":0})", done.Setter());
    tags->setAnalyticsID("a1"); // the store has no id yet: still queued
    EXPECT_FALSE(done.Arrived(50));
    // These writes come after the lookup was asked for but before it is sent, and still go along:
    // the updates are gathered when the request is made. "other" is not listed for "V", so two of
    // the three writes are posted.
    profile->setValue("lvl", 3, "");
    profile->setValue("other", 1, "");
    profile->updateValue(UpdateValueInput("rejected").valString("x").setOp("insert"));
    // The service goes by the id in the store, not by the argument alone: the same call with "a1"
    // released nothing until the store held it.
    platform->setToStringStore(StringStoreKey::AnalyticsID, "a1");
    tags->setAnalyticsID("a1");
    const auto output = testing::WaitAdvancing(done, 100, 400, testing::Moves::BetweenTransfers);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->set, R"({"d": 0, "v": 1})");
    EXPECT_TRUE(output->fresh);
    ASSERT_EQ(output->payloads.size(), 1u);
    EXPECT_TRUE(output->payloads[0].downloaded);
    EXPECT_EQ(reports->WaitReports(2), (std::vector<std::string>{"tagReceived V remote {\"d\": 0, \"v\": 1}",
                                                                  "payloadDownloaded p"}));
    // The lookup itself is the first request; the payload download follows it.
    const auto request = Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/personalization/v2/games/com.test+app/resources");
    EXPECT_EQ(request.Header("content-type"), "application/json");
    Json body;
    std::string error;
    ASSERT_TRUE(parseJSONText(request.body, body, error)) << request.body;
    // An empty user id is left out of the body instead of being sent as an empty string.
    EXPECT_FALSE(body.contains("playerId"));
    EXPECT_EQ(body["analyticsId"], "a1");
    EXPECT_EQ(body["appVersion"], "1.0");
    EXPECT_EQ(body["name"], "V");
    ASSERT_EQ(body["attributeUpdates"].size(), 2u);
    const Json& update = body["attributeUpdates"][0];
    EXPECT_EQ(update["fieldName"], "lvl");
    // Values travel as text with their type beside them, so the number 3 becomes "3" and "int".
    EXPECT_EQ(update["fieldValue"], "3");
    EXPECT_EQ(update["fieldType"], "int");
    EXPECT_EQ(update["writeOperation"], "upsert");
    EXPECT_EQ(update["association"], "PPS");
    EXPECT_TRUE(update["requestAgeMillis"].is_number());
    EXPECT_FALSE(update.contains("mapKeyName"));
    EXPECT_EQ(body["attributeUpdates"][1]["fieldName"], "rejected");
    // The status for the "rejected" field reaches the log, although the lookup as a whole
    // succeeded.
    EXPECT_TRUE(log.Has("20 Tags2: attributeUpdateStatuses: 4001: bad"));
    std::vector<uint8_t> stored;
    size_t count = 0;
    ASSERT_TRUE(platform->readPrivateData("tags/V", stored, &count));
    // The statuses belong to a single request, so they are not kept in the cached tag.
    EXPECT_EQ(std::string(stored.begin(), stored.end()).find("attributeUpdateStatuses"), std::string::npos);

    // The user id is read from the store for each request: no setter is called, yet the next body
    // carries it.
    platform->setToStringStore(StringStoreKey::UserID, "u1");
    testing::LookupTag(*tags, "V");
    EXPECT_EQ(Requests().back().body.find(R"("playerId": "u1")") != std::string::npos, true);
}

TEST_F(Tags2Test, RejectedRepliesAndMissingPayloadsAreNotReported) {
    platform->setToStringStore(StringStoreKey::AnalyticsID, "a1");
    tagServer.Set("S", R"({"s":1})");
    // "S" is on the white list, so its requests carry an integrity key and its replies are
    // checked.
    auto tags = Make({"S"});
    EXPECT_EQ(testing::LookupTag(*tags, "S").set, R"({"s": 1})");
    EXPECT_EQ(Requests().back().Header("X-Integrity-Key").size(), 36u);
    EXPECT_EQ(reports->WaitReports(1).size(), 1u);
    // A reply that fails the integrity check answers from the cache but is
    // not reported as a received tag.
    tagServer.Set("S", R"({"s":2})");
    tagServer.SetSigning(TagServer::Signing::Wrong);
    EXPECT_EQ(testing::LookupTag(*tags, "S").set, R"({"s": 1})");
    // A tag without a payloads text, and a failed payload download.
    tagServer.SetRaw("N", R"({"n":1})", "");
    // "N" and "F" are not on the white list, so their unsigned replies are accepted.
    tagServer.SetSigning(TagServer::Signing::None);
    EXPECT_EQ(testing::LookupTag(*tags, "N").set, R"({"n": 1})");
    tagServer.SetRaw("F", "{}", dumpJSON(Json{{"p", {{"hash", testing::Md5Hex("gone")}, {"url", server.Url("/none")}}}}));
    server.Route("GET", "/none", testing::Answer(404, "no"));
    const GetTagOutput failed = testing::LookupTag(*tags, "F");
    ASSERT_EQ(failed.payloads.size(), 1u);
    // The payload that could not be fetched stays in the list, marked as not downloaded.
    EXPECT_FALSE(failed.payloads[0].downloaded);
    const auto seen = reports->WaitReports(2);
    ASSERT_EQ(seen.size(), 2u);
    // "F" is looked up last and yet is the second report, which shows that neither the refused "S"
    // nor "N", which has no payloads text, was reported in between.
    EXPECT_EQ(seen[1], "tagReceived F remote {}");
}

TEST_F(Tags2Test, WithoutASchedulerLookupsAnswerTheDefault) {
    platform->setToStringStore(StringStoreKey::AnalyticsID, "a1");
    // Built by hand because Make calls start. The id is already in the store, so the lookup cannot
    // be merely waiting for it.
    auto tags = std::make_shared<Tags2>(platform, log.Config(platform), TagServer::kAppID, server.Url(""),
                                        "production", "Apple", network, 5000, profile, kRealtime,
                                        std::vector<std::string>{}, false);
    testing::Delivered<GetTagOutput> done;
    tags->getTagRaw("V", R"({"d":1})", done.Setter());
    ASSERT_TRUE(done.Wait());
    EXPECT_EQ(done.Wait()->set, R"({"d": 1})");
    EXPECT_TRUE(Requests().empty());
}

TEST_F(Tags2Test, TheSplitterFollowsTheBufferedWrites) {
    tagServer.Set("SDK_CONFIG_CONSENT", R"({"c":1})");
    tagServer.Set("Plain", R"({"p":1})");
    platform->setToStringStore(StringStoreKey::AnalyticsID, "a1");
    TagsSplitter splitter(platform, log.Config(platform), TagServer::kAppID, server.Url(""), "production", "Apple",
                          network, 5000, profile, kRealtime, {}, false);
    splitter.start(scheduler, reports);
    splitter.preload_config("SDK_CONFIG_ULQADS", "UlqAds");
    splitter.setAnalyticsID("a1");
    // Looks at the newest request. That is the lookup itself because these tags have no payloads
    // to fetch afterwards.
    const auto lastMethod = [&] { return Requests().back().method; };
    const auto wait = [&](size_t count) {
        // The deadline uses the real clock, since the virtual one stands still until a test
        // advances it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Requests().size() < count && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    };
    // The first analytics id preloads two configurations through version 1.
    wait(2);
    const size_t preloads = Requests().size();
    // The count is two although SDK_CONFIG_ULQADS was also asked for by name before the id
    // arrived.
    EXPECT_EQ(preloads, 2u);
    testing::LookupTag(splitter, "SDK_CONFIG_CONSENT");
    EXPECT_EQ(lastMethod(), "GET");
    // deviceOS is listed for SDK_CONFIG_CONSENT, so this buffered write moves that tag to version
    // 2. "Plain" has no listed attributes and stays with version 1.
    profile->updateValue(UpdateValueInput("deviceOS").valString("ios"), true);
    EXPECT_TRUE(splitter.useV2("SDK_CONFIG_CONSENT"));
    EXPECT_FALSE(splitter.useV2("Plain"));
    EXPECT_EQ(testing::LookupTag(splitter, "SDK_CONFIG_CONSENT").set, R"({"c": 1})");
    EXPECT_EQ(lastMethod(), "POST");
    testing::LookupTag(splitter, "Plain");
    EXPECT_EQ(lastMethod(), "GET");
    // One millisecond past a minute the buffered write no longer counts, and the tag returns to
    // plain GETs.
    hostkit::clock::testing::Advance(60001);
    EXPECT_FALSE(splitter.useV2("SDK_CONFIG_CONSENT"));
    testing::LookupTag(splitter, "SDK_CONFIG_CONSENT");
    EXPECT_EQ(lastMethod(), "GET");
    // The four lookups since the preloads made one request each: GET, POST, GET and GET.
    EXPECT_EQ(Requests().size(), preloads + 4);
    // Either service answers from what the other cached.
    GetTagOutput local;
    splitter.io_getTagLocally(local, "SDK_CONFIG_CONSENT", "{}");
    EXPECT_EQ(local.set, R"({"c": 1})");
}

} // namespace
} // namespace ulqcentralservices
