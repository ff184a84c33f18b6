/*
 * Checks the number and state rules of Profile: rank thresholds, score brackets, banked points,
 * recent badges, tutorial and help bits, charges by mode, the cool-down, and what a clear keeps.
 * The tests share a fixture that puts the rank names into the application and then builds the
 * profile, because the thresholds are compared right after construction. Steps within a test build
 * on the state left by the ones before, so their order matters.
 */
#include "game/player/Profile.h"

#include <gmock/gmock.h>

#include "game/board/Board.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/clock/Clock.h"

namespace gametest {
namespace {

class ProfileTest : public GameAppTest {
protected:
    std::unique_ptr<Profile> NewProfile(std::vector<ViloString> ranks) {
        app->mRanks = std::move(ranks);
        return std::make_unique<Profile>();
    }
};

TEST_F(ProfileTest, RankThresholdsFollowTheRankNames) {
    auto profile = NewProfile({L"Novice", L"Adept", L"Master"});
    // Three names give four thresholds, the last being the upper end of the top rank. The gaps are
    // 250, 500 and 750, so each rank takes 250 points more than the one before.
    EXPECT_EQ(profile->mRankThresholds, (std::vector<int64_t>{0, 250, 750, 1500}));
    // A threshold belongs to the rank it opens: 249 is still rank 0 and 250 is rank 1. Negative
    // points count as rank 0, and from 1500 on the answer stays 2, the index of the last name.
    for (auto [points, rank] : std::vector<std::pair<int64_t, float>>{
             {-5, 0}, {0, 0}, {249, 0}, {250, 1}, {749, 1}, {750, 2}, {1500, 2}, {1000000, 2}})
        EXPECT_EQ(profile->GetRankAtPoints(points), rank) << points;
    EXPECT_EQ(profile->GetRankPoints(0), 0);
    EXPECT_EQ(profile->GetRankPoints(2), 750);
    // An index past the end gives the last threshold.
    EXPECT_EQ(profile->GetRankPoints(99), 1500);

    // Without rank names one built-in rank keeps every rank index valid.
    auto bare = NewProfile({});
    EXPECT_EQ(bare->GetRankAtPoints(5000000000LL), 0);
    EXPECT_EQ(bare->GetRankPoints(7), 250);
}

TEST_F(ProfileTest, RankPointBracketsOfAScore) {
    // A bracket includes its upper end: 25000 still earns 100 points and 25001 earns 150. Scores
    // of zero or less earn nothing, and 1350 is the same at 1800001 and 2000001.
    for (auto [score, points] : std::vector<std::pair<int, int>>{{-5, 0},
                                                                 {0, 0},
                                                                 {1, 100},
                                                                 {25000, 100},
                                                                 {25001, 150},
                                                                 {300001, 700},
                                                                 {1800000, 1300},
                                                                 {1800001, 1350},
                                                                 {2000001, 1350}})
        EXPECT_EQ(Profile::GetRankPointsBracket(score), points) << score;
}

TEST_F(ProfileTest, UpdateRankBanksOrAppliesAndLogsARankUp) {
    auto profile = NewProfile({L"a", L"b", L"c"});
    Board board;
    board.mRankPoints = 25001; // 150 points
    // With true the points are banked: two calls of 150 make 300, and mRankPoints stays at 0.
    profile->UpdateRank(&board, true);
    profile->UpdateRank(&board, true);
    EXPECT_EQ(profile->mBankedRankPoints, 300);
    EXPECT_EQ(profile->mRankPoints, 0);
    // With false the points go straight to mRankPoints. The result is 150, not 450, so the banked
    // 300 stays out of it. Rank 1 needs 250, so the rank does not change and nothing is logged.
    profile->UpdateRank(&board, false);
    EXPECT_EQ(profile->mRankPoints, 150);
    EXPECT_EQ(profile->mRank, 0);
    EXPECT_EQ(app->mStatLog.GetDataLen(), 0);
    // The total becomes 300 and passes 250, and this crossing writes the log line.
    profile->UpdateRank(&board, false);
    EXPECT_EQ(profile->mRank, 1);
    const std::string log(app->mStatLog.mData.begin(), app->mStatLog.mData.end());
    EXPECT_NE(log.find("RankUp Rank=1 RankPoints=300 Seconds=0\r\n"), std::string::npos) << log;
    // Without a board no points are added, so the total stays at 300.
    profile->UpdateRank(nullptr, false);
    EXPECT_EQ(profile->mRankPoints, 300);
}

TEST_F(ProfileTest, RecentBadgesTutorialBitsAndQuestHelp) {
    auto profile = NewProfile({L"a"});
    profile->mRecentBadges[0] = 5;
    profile->mRecentBadges[1] = 7;
    // Badge 5 is already in front, so no duplicate is added. The -1 marks a place not yet used.
    profile->AddRecentBadge(5);
    EXPECT_THAT(profile->mRecentBadges, ::testing::ElementsAre(5, 7, -1));
    // A new badge goes in front and the others move back one place.
    profile->AddRecentBadge(9);
    EXPECT_THAT(profile->mRecentBadges, ::testing::ElementsAre(9, 5, 7));

    // Bit 31 is the sign bit of a 32-bit int. A mask shifted as a signed int and then widened to
    // the 64-bit flags would set bits 32 to 63 as well.
    profile->SetTutorialCleared(31, true);
    EXPECT_EQ(profile->mTutorialFlags, uint64_t{1} << 31); // no sign spreads into the high bits
    EXPECT_TRUE(profile->HasClearedTutorial(31));
    EXPECT_FALSE(profile->HasClearedTutorial(30));
    profile->SetTutorialCleared(32, true); // tutorial n is bit n & 31
    EXPECT_TRUE(profile->HasClearedTutorial(0));
    // Numbers 0 and 32 share bit 0, so clearing one clears the other.
    profile->SetTutorialCleared(0, false);
    EXPECT_FALSE(profile->HasClearedTutorial(32));

    profile->SetQuestHelpShown(3, true);
    // Marking quest 40 as shown has no effect on the answer below, and -1 is answered the same
    // way: a number outside the stored range means that help is wanted.
    profile->SetQuestHelpShown(40, true);
    EXPECT_FALSE(profile->WantQuestHelp(3));
    EXPECT_TRUE(profile->WantQuestHelp(4));
    EXPECT_TRUE(profile->WantQuestHelp(40));
    EXPECT_TRUE(profile->WantQuestHelp(-1));
}

TEST_F(ProfileTest, ChargesFollowTheCurrentMode) {
    auto profile = NewProfile({L"a"});
    // Every counter starts at the behaviour control's initial counts.
    EXPECT_EQ(profile->mToolCharges[2], 1);
    EXPECT_EQ(profile->mSuperToolCharges[5], 1);
    profile->AddToolCharges(0, 4);
    profile->AddSuperToolCharges(6, 2);
    profile->AddToolCharges(3, -1);
    profile->AddToolCharges(7, 100);
    // Modes 4, 5 and 6 read 5 tool charges although only mode 0 was given more, so they go by mode
    // 0's count (1 + 4). Super charges differ by mode: the 2 added to mode 6 show as 3 there and
    // leave the rest at 1. Modes 7 and -1 have no counter, so the 100 added to mode 7 are dropped
    // and both read 0.
    for (auto [mode, tool, super] : std::vector<std::tuple<int, int64_t, int64_t>>{
             {0, 5, 1}, {1, 1, 1}, {3, 0, 1}, {4, 5, 1}, {5, 5, 1}, {6, 5, 3}, {7, 0, 0}, {-1, 0, 0}}) {
        app->mGameMode = mode;
        EXPECT_EQ(profile->GetToolCharges(), tool) << mode;
        EXPECT_EQ(profile->GetSuperToolCharges(), super) << mode;
    }
}

TEST_F(ProfileTest, SuperBoostCoolDownStaysWithinOneCoolDown) {
    auto profile = NewProfile({L"a"});
    EXPECT_EQ(profile->GetCoolDownRemaining(), 0);
    profile->SuperAdUsed();
    EXPECT_EQ(profile->GetCoolDownRemaining(), 180 * 60000);
    hostkit::clock::testing::Advance(60000);
    EXPECT_EQ(profile->GetCoolDownRemaining(), 179 * 60000);
    // 181 minutes have now passed in all, and the remainder stops at 0 and does not go negative.
    hostkit::clock::testing::Advance(180 * 60000);
    EXPECT_EQ(profile->GetCoolDownRemaining(), 0);
    // A time stored before a device restart lies ahead of the clock.
    profile->mLastSuperAdTime += 10ull * 24 * 3600 * 1000;
    // The remainder is capped at one full cool-down, so a stored time almost ten days ahead cannot
    // lock the boost for that long.
    EXPECT_EQ(profile->GetCoolDownRemaining(), 180 * 60000);
}

TEST_F(ProfileTest, ClearProfileKeepsConsentPurchasesAndTheList) {
    auto profile = NewProfile({L"a"});
    profile->mName = L"Ann";
    profile->mProfileNames = {L"Ann"};
    profile->mUsageSharing = profile->mPartnerMarketing = profile->mPublisherMarketing = true;
    profile->mPurchaseCount = 3;
    profile->mRankPoints = 900;
    profile->mStats[0][4] = 12;
    profile->mRecentBadges[0] = 4;
    profile->mHints[Profile::HINT_D] = false;
    // Saved because the clear gives the profile a new id, id + 1, and moves the next free one on
    // to id + 2.
    const int id = profile->mProfileId;
    profile->ClearProfile(true);
    EXPECT_EQ(profile->mName, L"Ann");
    EXPECT_EQ(profile->mProfileId, id + 1);
    EXPECT_EQ(profile->mNextProfileId, id + 2);
    EXPECT_TRUE(profile->mUsageSharing && profile->mPartnerMarketing && profile->mPublisherMarketing);
    EXPECT_EQ(profile->mPurchaseCount, 3);
    EXPECT_EQ(profile->mProfileNames.size(), 1u);
    EXPECT_EQ(profile->mRankPoints, 0);
    EXPECT_EQ(profile->mStats[0][4], 0);
    EXPECT_EQ(profile->mRecentBadges[0], -1);
    EXPECT_TRUE(profile->mHints[Profile::HINT_D]);
    EXPECT_EQ(profile->mProfilePictureId, 3);
    // With false the name is cleared too.
    profile->ClearProfile(false);
    EXPECT_TRUE(profile->mName.empty());
}

} // namespace
} // namespace gametest
