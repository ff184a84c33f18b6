/*
 * Runs the version-1 Tags service, the configuration preloader and the URL builder against the
 * loopback tags server. A lookup waits for an analytics id, goes out as a GET with the hashes of
 * the cached copy, and its reply is checked, stored, merged over the default and reported as
 * "remote". When the reply is refused or the server cannot be reached, the cached tag answers and
 * is reported as "local". Preloads also store their reply, but announce the outcome on a bus
 * channel and fetch no payload files. Timeouts follow the virtual clock, while waits for other
 * threads use the real one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platforms/common/ulqcentralservices/src/tags/config_preloader.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"
#include "platforms/common/ulqcentralservices/src/tags/tags.h"
#include "platforms/common/ulqcentralservices/tests/TagServer.h"

namespace ulqcentralservices {
namespace {

using testing::TagServer;

class TagsTest : public testing::ServerTest {
protected:
    // Preloads are off unless a test asks for them, so that the server sees
    // only the lookups.
    std::shared_ptr<Tags> MakeTags(std::vector<std::string> whiteList = {},
                                   std::vector<std::string> disabledPreloads = {TAG_PRELOAD_NAME,
                                                                                "SDK_CONFIG_ULQADS"}) {
        auto made = std::make_shared<Tags>(platform, log.Config(platform), TagServer::kAppID, server.Url(""),
                                           "production", "Apple", network, 5000, std::move(whiteList), false,
                                           std::move(disabledPreloads));
        // Hands over the scheduler that runs the lookups and the collector that the tests read
        // reports from.
        made->start(scheduler, reports);
        return made;
    }
    std::string Stored(const std::string& name) {
        std::vector<uint8_t> bytes;
        size_t count = 0;
        if (!platform->readPrivateData(name, bytes, &count)) return "(missing)";
        return std::string(bytes.begin(), bytes.end());
    }

    TagServer tagServer{server};
    // Receives the preloader's events. As a fixture member it exists before any test body starts a
    // service, and Wait(n) gives the n-th event counted from the start of the test.
    testing::SharedBusChannel preloads{"#csdk.ulqCentralServices.evt"};
};

TEST(TagsURLTest, QueryPairsInOrderWithoutEmptyOnes) {
    // An empty value drops its whole pair, and with no pairs left the question mark goes too.
    // Encoding applies to the app id in the path as well as to the values: a space becomes "+",
    // "/" becomes %2F and "&" becomes %26.
    EXPECT_EQ(buildGetTagURL("B", "a b", "", "abc", "production", "Apple", "T"),
              "B/personalization/v2/games/a+b/tags?analyticsId=abc&environment=production&marketplace=Apple&name=T");
    EXPECT_EQ(buildGetTagURL("B", "a", "p/1", "s&2", "", "", "T x"),
              "B/personalization/v2/games/a/tags?playerId=p%2F1&analyticsId=s%262&name=T+x");
    EXPECT_EQ(buildGetTagURL("B", "a", "", "", "", "", ""), "B/personalization/v2/games/a/tags");
}

TEST_F(TagsTest, LookupsWaitForTheAnalyticsIDThenMergeTheRemoteSet) {
    tagServer.Set("T", R"({"k":1})");
    auto tags = MakeTags();
    testing::Delivered<GetTagOutput> first;
    // The default has "k" as 0 and an extra "j". The remote "k" wins and "j" is kept, which gives
    // {"j": 2, "k": 1}.
    tags->getTagRaw("T", R"({"k":0,"j":2})", first.Setter());
    // Neither a user id nor an empty analytics id releases the queue.
    tags->setUserID("p1");
    tags->setAnalyticsID("");
    EXPECT_FALSE(first.Arrived(50)); // still queued
    EXPECT_TRUE(Requests().empty());
    tags->setAnalyticsID("abc");
    const auto output = first.Wait();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->set, R"({"j": 2, "k": 1})");
    EXPECT_TRUE(output->fresh);
    EXPECT_EQ(output->treatments, R"({"group": "A"})");
    EXPECT_EQ(reports->WaitReports(1), std::vector<std::string>{"tagReceived T remote {\"j\": 2, \"k\": 1}"});
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/personalization/v2/games/com.test+app/tags?playerId=p1&analyticsId=abc&"
                                  "environment=production&marketplace=Apple&name=T");
    EXPECT_EQ(requests[0].Header("X-Integrity-Key"), ""); // not white-listed
    // Nothing was cached before the first lookup, so there is no hash to offer.
    EXPECT_EQ(requests[0].Header("X-If-Set-Not-Match"), "");

    // The next lookup sends the cached hashes; the server confirms with hashes
    // only and the cached set stays, in the answer and on disk.
    const GetTagOutput again = testing::LookupTag(*tags, "T", R"({"k":0})");
    // This default has no "j" and the answer has none either: the cache holds the server's set,
    // not the set merged for the first caller.
    EXPECT_EQ(again.set, R"({"k": 1})");
    // The hash is taken over the text exactly as the server sent it, without the spaces that
    // merged answers have.
    EXPECT_EQ(Requests().back().Header("X-If-Set-Not-Match"), testing::Md5Hex(R"({"k":1})"));
    GetTagOutput cached;
    ASSERT_EQ(io_readTagData(&cached, *platform, "T", false), "");
    EXPECT_EQ(cached.set, R"({"k":1})");
    // The ids were kept for the preloader.
    std::map<std::string, std::string> ids;
    // Both ids are saved under "tagsIDs", where preload_config finds the analytics id.
    platform->readProperties("tagsIDs", {"userID", "analyticsID"}, ids);
    EXPECT_EQ(ids, (std::map<std::string, std::string>{{"analyticsID", "abc"}, {"userID", "p1"}}));
}

TEST_F(TagsTest, IdsAreLoggedByTheirLengthOnly) {
    auto tags = MakeTags();
    tags->setUserID("player-7f3a");
    tags->setAnalyticsID("device-91bc");
    // Both ids are 11 characters long, but the analytics id is not set yet when this line is
    // logged, hence its length of 0.
    ASSERT_TRUE(log.Has("setUserID: <redacted, 11 characters>, ids=(u=<redacted, 11 characters>, s=<redacted, 0"));
    // Searches the whole log and not just the line above, so an id that leaks through another
    // message fails the test too.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("player-7f3a"), std::string::npos) << line;
        EXPECT_EQ(line.find("device-91bc"), std::string::npos) << line;
    }
}

TEST_F(TagsTest, PayloadsAreDownloadedCheckedAndReported) {
    tagServer.Set("P", R"({"a":1})", {{"img", "image bytes"}, {"doc", "document"}});
    auto tags = MakeTags();
    tags->setAnalyticsID("s");
    GetTagOutput output = testing::LookupTag(*tags, "P");
    // The payloads come in the sorted order of their names, "doc" and then "img", not in the order
    // they were given.
    ASSERT_EQ(output.payloads.size(), 2u);
    for (const PayloadData& payload : output.payloads) EXPECT_TRUE(payload.downloaded) << payload.name;
    EXPECT_EQ(Stored("payloads/" + testing::Md5Hex("image bytes")), "image bytes");
    // One report for the tag comes first, then one for each downloaded payload in the order of the
    // output.
    auto seen = reports->WaitReports(3);
    EXPECT_EQ(seen[1], "payloadDownloaded " + output.payloads[0].name);
    // Found in the cache the second time: listed, not reported again.
    output = testing::LookupTag(*tags, "P");
    ASSERT_EQ(output.payloads.size(), 2u);
    EXPECT_FALSE(output.payloads[0].downloaded);
    // Three reports from before plus one for this lookup; a repeated payload report would take a
    // fifth place.
    seen = reports->WaitReports(4);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(log.Has("getPayload: cache hit P:img -> " + output.payloads[1].path));

    // A file whose bytes do not match its hash fails and is removed; a hash
    // that is no file name fails without any request.
    tagServer.SetRaw("Bad", "{}",
                     dumpJSON(Json{{"img", {{"hash", testing::Md5Hex("expected")}, {"url", server.Url("/payload/x")}}}}));
    // The download itself succeeds, so only the comparison with the promised hash can refuse this
    // file.
    hostkit::testing::Reply wrong;
    wrong.body = "not what was promised";
    server.Route("GET", "/payload/x", wrong);
    tagServer.SetRaw("Escape", "{}", dumpJSON(Json{{"img", {{"hash", "../../outside"}, {"url", server.Url("/x")}}}}));
    for (const std::string name : {"Bad", "Escape"}) {
        output = testing::LookupTag(*tags, name);
        EXPECT_TRUE(output.payloads.empty()) << name;
    }
    // Nothing stays behind under the promised name, where a later lookup would take it for the
    // payload.
    EXPECT_EQ(Stored("payloads/" + testing::Md5Hex("expected")), "(missing)");
    testing::LookupTag(*tags, "P"); // a reported lookup after both: nothing was reported for them
    seen = reports->WaitReports(5);
    // The four reports from before and the one for "P"; a report for "Bad" or "Escape" would have
    // come in fifth place instead.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[4].rfind("tagReceived P ", 0), 0u);
}

TEST_F(TagsTest, WhiteListedTagsAreSignedAndFailuresAnswerFromTheCache) {
    tagServer.Set("S", R"({"v":1})");
    auto tags = MakeTags({"S"});
    tags->setAnalyticsID("s");
    EXPECT_EQ(testing::LookupTag(*tags, "S").set, R"({"v": 1})");
    const std::string key = Requests().back().Header("X-Integrity-Key");
    EXPECT_EQ(key.size(), 36u);
    EXPECT_EQ(reports->WaitReports(1).back(), "tagReceived S remote {\"v\": 1}");
    // A reply signed with another salt is refused: the cached tag answers.
    tagServer.Set("S", R"({"v":2})");
    // The server now holds a newer set, so the old value in the answer proves that the reply was
    // refused and not that nothing had changed.
    tagServer.SetSigning(TagServer::Signing::Wrong);
    const GetTagOutput refused = testing::LookupTag(*tags, "S");
    EXPECT_EQ(refused.set, R"({"v": 1})");
    EXPECT_FALSE(refused.fresh);
    // The answer from the cache is reported too, but as "local".
    EXPECT_EQ(reports->WaitReports(2).back(), "tagReceived S local {\"v\": 1}");
    GetTagOutput cached;
    io_readTagData(&cached, *platform, "S", false);
    // The refused reply did not overwrite the cached tag.
    EXPECT_EQ(cached.set, R"({"v":1})");
    // The server gone: the cached tag still answers.
    const std::string base = "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort());
    // A second service on the same platform shares the cache files, so it can answer for a tag
    // that it never fetched itself.
    auto offline = std::make_shared<Tags>(platform, log.Config(platform), TagServer::kAppID, base, "production",
                                          "Apple", network, 5000, std::vector<std::string>{}, false,
                                          std::vector<std::string>{TAG_PRELOAD_NAME, "SDK_CONFIG_ULQADS"});
    offline->start(scheduler, reports);
    offline->setAnalyticsID("s");
    // The default still takes part without a server: "w" is filled in beside the cached "v".
    EXPECT_EQ(testing::LookupTag(*offline, "S", R"({"w":0})").set, R"({"v": 1, "w": 0})");
    EXPECT_EQ(reports->WaitReports(3).back(), "tagReceived S local {\"v\": 1, \"w\": 0}");
    // The signing salt must not turn up in any log line, whether the signature matched or not.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(testing::kTestSalt), std::string::npos);
}

TEST_F(TagsTest, UnsafeNamesAnswerTheDefaultWithoutIO) {
    auto tags = MakeTags();
    // With the id set, these lookups are not just waiting in the queue: each is answered with its
    // default, without a request or a report.
    tags->setAnalyticsID("s");
    for (const std::string name : {"../x", "a/b", "..", "a\\b"}) {
        testing::Delivered<GetTagOutput> done;
        tags->getTagRaw(name, R"({"d":1})", done.Setter());
        const auto output = done.Wait();
        ASSERT_TRUE(output);
        EXPECT_EQ(output->set, R"({"d": 1})");
    }
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(reports->Reports().empty());
}

TEST_F(TagsTest, ARestartAnswersFromTheCache) {
    tagServer.Set("R", R"({"r":1})");
    {
        // The first service is gone at the end of this block, so the second has only the files on
        // disk to go by.
        auto tags = MakeTags();
        tags->setAnalyticsID("s");
        testing::LookupTag(*tags, "R");
    }
    // This service gets no analytics id, because a local read does not wait for one.
    auto restarted = MakeTags();
    GetTagOutput local;
    restarted->io_getTagLocally(local, "R", R"({"d":1})");
    EXPECT_EQ(local.set, R"({"d": 1, "r": 1})");
}

TEST_F(TagsTest, AReleasedServiceAnswersWithTheDefault) {
    hostkit::testing::Reply held = testing::Answer(200, testing::Envelope(Json::object()));
    // A held reply keeps the request in flight until Release is called.
    held.hold = true;
    server.Route("GET", "/personalization/v2/games/com.test+app/tags", held);
    auto tags = MakeTags();
    tags->setAnalyticsID("s");
    testing::Delivered<GetTagOutput> done;
    tags->getTagRaw("H", R"({"d":1})", done.Setter());
    // Waits until the server holds the request, so that the service is released in the middle of a
    // transfer and not before it starts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Held() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // Drops the test's pointer to the service while the lookup is under way. The callback must
    // still arrive, and it carries the default.
    tags.reset();
    server.Release();
    const auto output = done.Wait();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->set, R"({"d": 1})");
    // A lookup that ends this way is not reported as a received tag.
    EXPECT_EQ(reports->Reports(), std::vector<std::string>{});
}

TEST_F(TagsTest, TheFirstAnalyticsIDPreloadsTwoConfigurations) {
    tagServer.Set("SDK_CONFIG_ULQADS", R"({"ads":1})");
    tagServer.Set(TAG_PRELOAD_NAME, R"({"att":1})");
    // The empty list of disabled preloads lets both configurations load when the first id arrives.
    auto tags = MakeTags({}, {});
    tags->setAnalyticsID("first");
    ASSERT_TRUE(preloads.Wait(2));
    std::vector<std::string> events = {*preloads.Wait(1), *preloads.Wait(2)};
    // The two preloads run independently and may finish in either order, so the events are sorted
    // before they are compared.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events[0], R"(configPreloaded {"sdkName": "UlqAds", "success": true, "tagName": "SDK_CONFIG_ULQADS"})");
    EXPECT_EQ(events[1], "configPreloaded {\"sdkName\": \"UlqAppTracking\", \"success\": true, \"tagName\": \"" +
                             std::string(TAG_PRELOAD_NAME) + "\"}");
    EXPECT_EQ(Requests().size(), 2u);
    for (const auto& request : Requests()) EXPECT_EQ(request.Header("X-Integrity-Key"), "");
    GetTagOutput cached;
    EXPECT_EQ(io_readTagData(&cached, *platform, "SDK_CONFIG_ULQADS", false), "");
    EXPECT_EQ(cached.set, R"({"ads":1})");
    // A later id starts no preload; the preloaded names serve as base names.
    tags->setAnalyticsID("second");
    testing::LookupTag(*tags, "SDK_CONFIG_ULQADS"); // a request after the second id: only the lookup
    EXPECT_EQ(Requests().size(), 3u);
    GetTagOutput local;
    tags->io_getTagLocally(local, "SDK_CONFIG_ULQADS_ADS", R"({"x":1})");
    // The name has no cached tag of its own. What follows the base name is "ADS", which matches
    // the key "ads" in the preloaded set, so that set is merged over the default.
    EXPECT_EQ(local.set, R"({"ads": 1, "x": 1})");
}

TEST_F(TagsTest, PreloadRules) {
    auto logger = Logger(log.Config(platform), "Tags");
    // Calls the preloader without a Tags service, so the analytics id can only come from the saved
    // properties.
    const auto preload = [&](const std::string& tag) {
        preload_config(platform, network, TagServer::kAppID, server.Url(""), "production", "Apple", logger, tag, "M");
    };
    // No saved analytics id: nothing is sent and nothing published.
    preload("C");
    EXPECT_TRUE(log.Has("Preload is skipped, waiting for analytics id"));
    // Switched off: published as a failure without a request.
    platform->writeProperties("tagsIDs", {{"analyticsID", "s"}});
    platform->setToStringStore(StringStoreKey::PreloadConfig, "disabled");
    preload("C");
    // This is the first event on the channel, which confirms that the skipped preload published
    // none. value_or turns a missing event into a failed comparison.
    EXPECT_EQ(preloads.Wait(1).value_or(""),
              R"(configPreloaded {"sdkName": "M", "success": false, "tagName": "C"})");
    EXPECT_TRUE(Requests().empty());
    platform->setToStringStore(StringStoreKey::PreloadConfig, "enabled");
    // Stored, then asked again with the stored hashes; the payloads text is
    // kept as the server sent it.
    tagServer.Set("C", R"({"c":1})", {{"p", "bytes"}});
    preload("C");
    EXPECT_EQ(preloads.Wait(2).value_or(""), R"(configPreloaded {"sdkName": "M", "success": true, "tagName": "C"})");
    preload("C");
    // The requests are counted only after the third event, when the second download is finished.
    ASSERT_TRUE(preloads.Wait(3));
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[1].Header("X-If-Set-Not-Match"), testing::Md5Hex(R"({"c":1})"));
    GetTagOutput cached;
    ASSERT_EQ(io_readTagData(&cached, *platform, "C", false), "");
    // The second reply confirmed the set by its hash alone, and the stored text was carried over
    // into the new file.
    EXPECT_EQ(cached.set, R"({"c":1})");
    EXPECT_EQ(cached.payloadsText, ""); // only its hash came the second time
    EXPECT_EQ(Stored("payloads/" + testing::Md5Hex("bytes")), "(missing)"); // preloads fetch no payloads
}

TEST_F(TagsTest, APreloadTimesOutAfterThreeSeconds) {
    tagServer.Set("C", R"({"c":1})");
    platform->writeProperties("tagsIDs", {{"analyticsID", "s"}});
    const auto logger = Logger(log.Config(platform), "Tags");
    // Fills the cache first, so that the end of the test can show that a timeout leaves the tag in
    // place.
    preload_config(platform, network, TagServer::kAppID, server.Url(""), "production", "Apple", logger, "C", "M");
    ASSERT_TRUE(preloads.Wait(1));
    hostkit::testing::Reply held = testing::Answer(200, testing::Envelope(Json::object()));
    held.hold = true;
    // Replaces the tags route, so the next preload gets no answer while the reply is held.
    server.Route("GET", "/personalization/v2/games/com.test+app/tags", held);
    preload_config(platform, network, TagServer::kAppID, server.Url(""), "production", "Apple", logger, "C", "M");
    // The clock is moved only once the request has reached the server, so the time that passes
    // falls within the transfer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Held() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // At 2999 milliseconds the preload is still open and the first event is the only one. One more
    // millisecond makes 3000 and publishes the failure.
    hostkit::clock::testing::Advance(2999);
    EXPECT_EQ(preloads.Count(), 1u);
    hostkit::clock::testing::Advance(1);
    EXPECT_EQ(preloads.Wait(2).value_or(""), R"(configPreloaded {"sdkName": "M", "success": false, "tagName": "C"})");
    GetTagOutput cached;
    ASSERT_EQ(io_readTagData(&cached, *platform, "C", false), "");
    EXPECT_EQ(cached.set, R"({"c":1})");
    // Lets the held reply go, so that the server is not left with an open request when the test
    // ends.
    server.Release();
}

} // namespace
} // namespace ulqcentralservices
