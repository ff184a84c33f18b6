/*
 * Calls Qv3Metrics with a real MetricsManager behind it and reads back the queued reports, so the
 * fields themselves are checked. The fixture wires a profile, the manager and the metrics object
 * into the application and turns on both consent flags, since a report needs both. A test makes
 * its calls, then empties the queue through Take and compares types, keys and values; a second
 * Take sees just what was queued after the first. The last test takes another path and restores
 * the mode session ids from a file.
 */
#include "game/player/Qv3Metrics.h"

#include "framework/online/MetricsManager.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/board/Board.h"
#include "game/board/Serialiser.h"
#include "game/player/Profile.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/fs/Fs.h"

namespace gametest {
namespace {

using Report = std::vector<std::pair<std::string, std::string>>;

class Qv3MetricsTest : public GameAppTest {
protected:
    Qv3MetricsTest() {
        app->mProfile = &profile;
        app->mMetricsManager = std::make_unique<MetricsManager>();
        // Throttle and sampling number are set to fixed values, so that the sampling decision is
        // the same on each run.
        app->mMetricsManager->SetDefaultThrottle(1.0);
        app->mMetricsManager->mSamplingNumber = 0.5;
        app->mMetrics = std::make_unique<Qv3Metrics>();
        // The application owns the metrics object; this is a borrowed pointer for the tests.
        metrics = app->mMetrics.get();
        profile.mUsageSharing = app->mMetricsEnabled = true;
    }
    // The profile member is destroyed before the base class part of the fixture, so the
    // application's pointer is cleared first and does not dangle.
    ~Qv3MetricsTest() override { app->mProfile = nullptr; }

    // The queued reports as their fields after the manager's six standard keys, and their types.
    std::vector<Report> Take() {
        std::vector<Report> reports;
        for (const auto& queued : app->mMetricsManager->mReports) {
            const StructuredData::Value* root = queued->mData.Root();
            Report fields;
            // The walk follows the sibling order, so fields come out in the order they were
            // stored, which the key comparisons rely on.
            for (const StructuredData::Value* v = root->FirstChild(); v != root->ChildrenEnd(); v = v->Next())
                fields.emplace_back(v->Name(), v->StringValue());
            reports.push_back(fields);
        }
        app->mMetricsManager->mReports.clear();
        return reports;
    }
    static std::vector<std::string> Keys(const Report& report) {
        std::vector<std::string> keys;
        // Skips the manager's six standard keys. A report with no further fields gives an empty
        // list.
        for (size_t i = 6; i < report.size(); ++i) keys.push_back(report[i].first);
        return keys;
    }
    static std::string Field(const Report& report, const std::string& key) {
        for (const auto& [name, value] : report)
            if (name == key) return value;
        // An absent key has its own text, so that it cannot be confused with a key whose value is
        // empty, such as GameMode in the BoostAd report.
        return "<absent>";
    }

    Profile profile;
    Qv3Metrics* metrics = nullptr;
};

TEST_F(Qv3MetricsTest, SessionIdsAreBase64OfTheTime) {
    EXPECT_EQ(Qv3Metrics::EncodeSessionId(0), "AAAAAAAAAAA=");
    // The bytes are encoded lowest first: 08 07 06 and so on down to 01. The first three, 08 07
    // 06, give CAcG.
    EXPECT_EQ(Qv3Metrics::EncodeSessionId(0x0102030405060708), "CAcGBQQDAgE=");
    // Eight bytes take 12 base64 characters, the padding included.
    EXPECT_EQ(metrics->mSessionId.size(), 12u);
    metrics->GetGameModeSessionId(3, 1);
    // Modes run from 0 to 6, so an id for mode 7 has no place in the array and must not disturb
    // the others.
    metrics->GetGameModeSessionId(7, 1);
    EXPECT_EQ(metrics->mModeSessionIds[3], "AQAAAAAAAAA=");
}

TEST_F(Qv3MetricsTest, EachEventIsQueuedOnceWithItsKeysInOrder) {
    // A GamePlay report is queued for the current mode alone, so this must match the mode given in
    // that case.
    app->mGameMode = 5;
    Board board;
    board.mPoints = 1234;
    metrics->GetGameModeSessionId(5, 77);
    struct Case {
        std::function<void()> call;
        std::string type;
        std::vector<std::string> keys;
    };
    // The calls run later, in the loop below, and capture the locals by reference. Key lists are
    // compared whole, so an added, missing or moved field fails. The two UIBehavior cases show
    // that an empty third argument leaves out Subtype2 and does not send it empty.
    const std::vector<Case> cases = {
        {[&] { metrics->ReportSessionStart(false); }, "SessionStart",
         {"Environment", "iOSVersion", "HardwareVersion", "DeviceID", "SessionID", "LaunchType", "LastPlayed",
          "UsingGameCenter", "BoughtNoAds", "Country", "TotalXP", "Age", "TovrinInstalled", "COPPA", "QoOptOut",
          "ThirdPartyOptOut"}},
        {[&] { metrics->ReportAdServed("S", "ima", 2); }, "AdServed",
         {"Environment", "DeviceID", "SessionID", "AdType", "NumberServed", "Age"}},
        {[&] { metrics->ReportUIBehavior("a", "b", "c"); }, "UIBehavior",
         {"Environment", "DeviceID", "SessionID", "Source", "Subtype", "Subtype2", "Country", "Age"}},
        {[&] { metrics->ReportUIBehavior("a", "b", ""); }, "UIBehavior",
         {"Environment", "DeviceID", "SessionID", "Source", "Subtype", "Country", "Age"}},
        {[&] { metrics->ReportEComm("sku", 1.99f, true, "US"); }, "Ecomm",
         {"Environment", "DeviceID", "SessionID", "SKUType", "Restored", "DollarAmount", "TotalXP",
          "TransactionCount", "Country", "Age"}},
        {[&] { metrics->CalculateGameModeMetrics(5, GAME_STATUS_COMPLETED, &board); }, "GamePlay",
         {"DeviceID", "SessionID", "GameMode", "WasGameCompleted", "Level", "GameLength", "Score", "RankPoints",
          "ObjectiveCount", "TotalXP", "Age"}},
        {[&] { metrics->ReportBoostAdWatch(5); }, "BoostAd", {"DeviceID", "SessionID", "GameMode"}},
        {[&] { metrics->ReportBoostUsed(2, true); }, "BoostUsed", {"DeviceID", "SessionID", "GameMode", "isSuper"}},
        {[&] { metrics->PostBadgeMetrics(4, 2); }, "Badges", {"DeviceID", "BadgeType", "BadgeLevel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        c.call();
        const auto reports = Take();
        // Stops the test when nothing was queued, because reports[0] would then not exist.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(Field(reports[0], "MetricsType"), c.type);
        EXPECT_EQ(Field(reports[0], "MetricsVersion"), "1.0");
        EXPECT_EQ(Keys(reports[0]), c.keys);
        if (c.type == "GamePlay") {
            // The id joins the session's own id, the separator and the encoded time 77 that was
            // given to mode 5 above.
            EXPECT_EQ(Field(reports[0], "SessionID"), metrics->mSessionId + "-%%-" + Qv3Metrics::EncodeSessionId(77));
            EXPECT_EQ(Field(reports[0], "GameMode"), "icestorm");
            EXPECT_EQ(Field(reports[0], "Score"), "1234");
        }
        if (c.type == "BoostAd") {
            // The key is present but its value is empty, although mode 5 has a name in the
            // GamePlay report.
            EXPECT_EQ(Field(reports[0], "GameMode"), "");
        }
        if (c.type == "BoostUsed") {
            // The name comes from the argument 2, not from the current mode 5.
            EXPECT_EQ(Field(reports[0], "GameMode"), "diamondmine");
        }
    }
    // A mode outside 0-6 appends nothing to the session id.
    app->mGameMode = 9;
    metrics->CalculateGameModeMetrics(9, GAME_STATUS_ABANDONED, &board);
    EXPECT_EQ(Field(Take().at(0), "SessionID"), metrics->mSessionId + "-%%-");
    metrics->CalculateGameModeMetrics(2, GAME_STATUS_ABANDONED, &board); // not the current mode
    EXPECT_TRUE(Take().empty());
}

TEST_F(Qv3MetricsTest, DeclinedUsageSharingQueuesNothing) {
    // The two flags are switched off in turn while the other stays on, which shows that either one
    // is enough to stop reports.
    app->mMetricsEnabled = false;
    metrics->ReportSessionStart(false);
    metrics->ReportUIBehavior("a", "b", "c");
    metrics->ReportBoostUsed(0, false);
    EXPECT_TRUE(Take().empty());
    app->mMetricsEnabled = true;
    profile.mUsageSharing = false;
    metrics->PostBadgeMetrics(1, 1);
    EXPECT_TRUE(Take().empty());
    app->mMetricsManager.reset();
    // Take is not used after this, since it reads the queue through the manager that was just
    // destroyed.
    metrics->ReportUIBehavior("a", "b", "c"); // without a manager nothing happens
}

TEST_F(Qv3MetricsTest, TheNextSessionSendsThePendingAdCountsOnce) {
    metrics->ReportSessionStart(false);
    EXPECT_EQ(Take().size(), 1u); // no earlier session
    // The id is stored outside the object so that the next session start can label the ad counts
    // left from this session.
    EXPECT_EQ(ReadStringFromDefaults("PreSessionId"), metrics->mSessionId);
    // Copied because the ad reports must carry the id of the session in which the ads were served,
    // whatever mSessionId holds by then.
    const std::string first = metrics->mSessionId;
    app->mAdsServed[0] = 2; // dfp
    app->mAdsServed[2] = 5; // online_banner
    metrics->GetGameModeSessionId(int64_t{123456});
    metrics->ReportSessionStart(false);
    auto reports = Take();
    // One session start and one report for each of the two counts set above. The ad reports follow
    // it, with index 2 ahead of index 0.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(Field(reports[1], "AdType"), "online_banner");
    EXPECT_EQ(Field(reports[1], "NumberServed"), "5");
    EXPECT_EQ(Field(reports[1], "SessionID"), first);
    EXPECT_EQ(Field(reports[2], "AdType"), "dfp");
    metrics->ReportSessionStart(false);
    // Sending has reset the counts; otherwise the same ads would be reported again.
    EXPECT_EQ(Take().size(), 1u);
}

TEST_F(Qv3MetricsTest, MetricsFileRestoresTheModeSessionIds) {
    profile.mName = L"Ann";
    // No file has been written yet, so loading fails.
    EXPECT_FALSE(metrics->LoadMetrics());
    Serialiser file;
    file.WriteValuePair(1, 5);
    // Keys 2 to 7 hold six ids for seven modes. Mode 5 has none in the file, so the sixth id
    // belongs to mode 6, and mode 5 ends up empty below.
    for (int i = 0; i < 6; ++i) file.WriteStringPair(2 + i, "id" + std::to_string(i));
    const std::string path = Profile::GetProfilePath(L"Ann");
    // The file lies beside the profile's own file, and that folder has to exist before the write.
    ASSERT_TRUE(hostkit::fs::MakeFolders(GetFileDir(path)).ok());
    ASSERT_TRUE(hostkit::fs::WriteFileAtomic(GetFileDir(path) + "/metrics.dat",
                                             std::span(file.GetDataPtr(), file.GetDataLen()))
                    .ok());
    ASSERT_TRUE(metrics->LoadMetrics());
    EXPECT_EQ(metrics->mModeSessionIds[0], "id0");
    EXPECT_EQ(metrics->mModeSessionIds[4], "id4");
    EXPECT_EQ(metrics->mModeSessionIds[5], "");
    EXPECT_EQ(metrics->mModeSessionIds[6], "id5");
}

} // namespace
} // namespace gametest
