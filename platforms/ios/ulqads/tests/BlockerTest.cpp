/*
 * Checks a placement blocker against real stored preferences: caps, spacing, rule stamps,
 * sessions, the global cap, restarts and damaged state. The tests feed it rule documents through
 * updateCap, count shows, and ask whether a placement is blocked. Time moves only through the test
 * clock, and a restart is played by dropping the blocker and the cached preferences and then
 * building a new one on the same keys.
 */
#include "hostkit/prefs/Prefs.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsBlocker.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"

namespace ulqads {
namespace {

// The rewarded own-ads blocker's keys.
const char* const kKeys[] = {"NSUserDefaultsAdsFrequencyCapKey", "NSUserDefaultsAdsFrequencyCountKey",
                             "NSUserDefaultsAdsFrequencySessionKey", "NSUserDefaultsGlobalAdTypeFrequencyCapKey",
                             "NSUserDefaultsGlobalAdTypeFrequencyCountKey"};

class BlockerTest : public testing::AdsTest {
protected:
    // Every blocker made here uses the same five keys, which lets a later one pick up what an
    // earlier one stored.
    static std::unique_ptr<UlqAdsBlocker> Make(const Json& defaults = Json(), bool global = false) {
        auto blocker = UlqAdsBlocker::initFromFileWithCapKey(kKeys[0], kKeys[1], kKeys[2], kKeys[3], kKeys[4], defaults,
                                                             "rewardedInterstitial");
        if (global) blocker->enableGlobalFrequencyCapping();
        return blocker;
    }
    // Placement rules sit under the ad type at the top level, while the global rule for that type
    // sits under "type". A null global leaves that section out.
    static Json Rules(const Json& placements, const Json& global = Json()) {
        Json document = {{"rewardedInterstitial", placements}};
        if (!global.is_null()) document["type"] = {{"rewardedInterstitial", global}};
        return document;
    }
    // Whether the placement is blocked before each of the shows that follow.
    static std::vector<bool> BlockedPerShow(UlqAdsBlocker& blocker, const std::string& placement, int shows) {
        // The check comes before the count, so entry i tells the state after i counted shows.
        // Counting goes on while the placement is blocked, which a real caller need not do, and so
        // the cap's ceiling is tested too.
        std::vector<bool> blocked;
        for (int i = 0; i < shows; ++i) {
            blocked.push_back(blocker.shouldBlockPlacement(placement));
            blocker.incrementCountForPlacement(placement);
        }
        return blocked;
    }
};

TEST_F(BlockerTest, CapsAndSpacing) {
    auto blocker = Make();
    // A cap of 3 lets counts 0, 1 and 2 through and blocks from 3 on. A spacing of 2 blocks two
    // shows, frees the third and starts over, so a spaced placement begins blocked.
    blocker->updateCap(Rules({{"capped", {{"cap", 3}}}, {"spaced", {{"spacing", 2}}}, {"huge", {{"spacing", 4294967295u}}}}));
    EXPECT_EQ(BlockedPerShow(*blocker, "capped", 6), (std::vector<bool>{false, false, false, true, true, true}));
    EXPECT_EQ(UlqAds_loadDictionaryFromFile(kKeys[1])["capped"], 3); // never past its cap
    EXPECT_EQ(BlockedPerShow(*blocker, "spaced", 6), (std::vector<bool>{true, true, false, true, true, false}));
    EXPECT_FALSE(UlqAds_loadDictionaryFromFile(kKeys[1]).contains("spaced")); // no cap: nothing counted
    EXPECT_EQ(BlockedPerShow(*blocker, "free", 3), (std::vector<bool>{false, false, false}));
    // 4294967295 is the largest unsigned 32-bit number. Narrowed to a signed 32-bit integer it
    // would become -1, and the placement would look free at once.
    EXPECT_TRUE(blocker->shouldBlockPlacement("huge"));
    for (int i = 0; i < 1000; ++i) blocker->incrementShowForPlacement("huge");
    EXPECT_TRUE(blocker->shouldBlockPlacement("huge")); // blocked until 4294967295 shows
}

TEST_F(BlockerTest, RuleStampsForcedUpdatesAndSessions) {
    auto blocker = Make();
    const Json rule = {{"cap", 1}, {"timestamp", 5}};
    blocker->updateCap(Rules({{"p", rule}}));
    blocker->incrementCountForPlacement("p");
    EXPECT_FALSE(blocker->updateCount(rule, "p", false)); // the same rule keeps the count
    EXPECT_TRUE(blocker->shouldBlockPlacement("p"));
    // The timestamp is still 5, so it is the added resetTimeStamp that clears the count.
    EXPECT_TRUE(blocker->updateCount({{"cap", 1}, {"timestamp", 5}, {"resetTimeStamp", 1}}, "p", false));
    EXPECT_FALSE(blocker->shouldBlockPlacement("p"));

    // With a session value of 2, the first two new sessions keep the count and the third clears
    // it.
    const Json sessionRule = {{"cap", 1}, {"session", 2}, {"timestamp", 9}};
    blocker->updateCap(Rules({{"s", sessionRule}}));
    blocker->incrementCountForPlacement("s");
    EXPECT_FALSE(blocker->updateCount(sessionRule, "s", false)); // cleared by sessions only...
    EXPECT_TRUE(blocker->shouldBlockPlacement("s"));
    blocker->onNewSession();
    blocker->onNewSession();
    EXPECT_TRUE(blocker->shouldBlockPlacement("s"));
    blocker->onNewSession(); // the third
    EXPECT_FALSE(blocker->shouldBlockPlacement("s"));
    blocker->incrementCountForPlacement("s");
    // The last argument forces the reset even though the rule and its timestamp are unchanged.
    EXPECT_TRUE(blocker->updateCount(sessionRule, "s", true)); // ...unless forced
    EXPECT_FALSE(blocker->shouldBlockPlacement("s"));
}

TEST_F(BlockerTest, GlobalCapResetAndRefreshRequests) {
    auto plain = Make();
    auto blocker = Make(Json(), true);
    const double now = UlqAds_currentEpochTime();
    // The placements have empty rules, so only the global cap can block them.
    blocker->updateCap(Rules({{"a", Json::object()}, {"b", Json::object()}}, {{"cap", 5}, {"resetTimeStamp", int64_t(now) + 10}}));
    plain->updateCap(Rules(Json::object(), {{"cap", 1}}));
    // This counts "b" three times and "a" twice. Neither reaches 5 alone, but their sum does,
    // which blocks every placement of the type, even one never shown.
    for (int i = 0; i < 5; ++i) blocker->incrementCountForPlacement(i % 2 ? "a" : "b");
    EXPECT_TRUE(blocker->shouldBlockPlacement("a"));
    EXPECT_TRUE(blocker->shouldBlockPlacement("never-shown"));
    EXPECT_FALSE(plain->shouldBlockPlacement("a")); // no global capping there
    blocker->updateCap(Rules(Json::object(), {{"cap", 5}, {"resetTimeStamp", int64_t(now) + 10}})); // not newer
    EXPECT_TRUE(blocker->shouldBlockPlacement("a"));

    EXPECT_FALSE(blocker->isFreqCountRefreshRequired()); // the stamp has not passed
    // The stamp lies at most 10 seconds after the start, so 11 seconds pass it.
    AdvanceSeconds(11);
    EXPECT_TRUE(blocker->isFreqCountRefreshRequired());
    // A granted request holds back the next one: 60 seconds later the answer is still no, and at
    // 61 it is yes.
    EXPECT_FALSE(blocker->isFreqCountRefreshRequired());
    AdvanceSeconds(60);
    EXPECT_FALSE(blocker->isFreqCountRefreshRequired());
    AdvanceSeconds(1);
    EXPECT_TRUE(blocker->isFreqCountRefreshRequired());
    EXPECT_FALSE(plain->isFreqCountRefreshRequired());

    // The clock has advanced 72 seconds by now, so this stamp is again in the future as well as
    // newer than the stored one.
    blocker->updateCap(Rules(Json::object(), {{"cap", 5}, {"resetTimeStamp", int64_t(now) + 100}}));
    EXPECT_FALSE(blocker->shouldBlockPlacement("a")); // a newer stamp cleared the global count
}

TEST_F(BlockerTest, ARestartKeepsCountsRulesAndSessionsButNotSpacing) {
    const Json defaults = Rules({{"d", {{"cap", 1}}}});
    {
        auto blocker = Make(defaults);
        EXPECT_FALSE(blocker->shouldBlockPlacement("d"));
        blocker->incrementCountForPlacement("d");
        EXPECT_TRUE(blocker->shouldBlockPlacement("d")); // default rules apply...
    }
    EXPECT_FALSE(hostkit::prefs::Open("standard")->Get(kKeys[0])); // ...but are never written
    {
        auto blocker = Make();
        // One session is not enough to clear "p", since a session value of 1 needs two. Its count
        // of 1 and the session counter of 1 are what the restarted blocker has to find.
        blocker->updateCap(Rules({{"p", {{"cap", 2}, {"session", 1}}}, {"q", {{"spacing", 1}}}}));
        blocker->incrementCountForPlacement("p");
        blocker->onNewSession();
        blocker->incrementShowForPlacement("q");
        EXPECT_FALSE(blocker->shouldBlockPlacement("q"));
    }
    hostkit::prefs::testing::Forget(); // the files are read again
    auto restarted = Make();
    EXPECT_TRUE(restarted->shouldBlockPlacement("q")); // spacing starts at 0 again
    restarted->incrementCountForPlacement("p");
    EXPECT_TRUE(restarted->shouldBlockPlacement("p")); // 1 stored + 1
    restarted->onNewSession(); // the stored session counter was 1: this one clears
    EXPECT_FALSE(restarted->shouldBlockPlacement("p"));
}

TEST_F(BlockerTest, DamagedOrWronglyTypedStoredStateReadsAsEmpty) {
    hostkit::prefs::Domain* standard = hostkit::prefs::Open("standard");
    // In turn: text that merely looks like JSON, a number, an array where an object belongs, and
    // an object whose members have the wrong types, such as a cap given as the text "3".
    const hostkit::prefs::Value damaged[] = {std::string("{\"p\": {\"cap\": 1}}"), int32_t(4),
                                             hostkit::prefs::Object{Json::array()},
                                             hostkit::prefs::Object{Json{{"p", "x"}, {"q", {{"cap", "3"}, {"spacing", nullptr}}}}}};
    for (const auto& value : damaged) {
        // Each damaged value goes under all five keys, and global capping is switched on so that
        // the global rules and count are covered too.
        for (const char* key : kKeys) standard->Set(key, value);
        auto blocker = Make(Json(), true);
        EXPECT_FALSE(blocker->shouldBlockPlacement("p"));
        EXPECT_FALSE(blocker->shouldBlockPlacement("q"));
        // These calls must also get through the damaged state without failing, and the string
        // passed to updateCap below must not create a rule.
        blocker->incrementCountForPlacement("p");
        blocker->onNewSession();
        EXPECT_FALSE(blocker->isFreqCountRefreshRequired());
        blocker->updateCap(Json("not a document"));
        EXPECT_FALSE(blocker->shouldBlockPlacement("p"));
    }
}

} // namespace
} // namespace ulqads
