/*
 * Checks badge thresholds, texts, ids, statistics and awards against a small score table that the
 * fixture puts into the application. Most tests select a badge by id through a BadgeManager, set
 * its level or the data it reads, and compare the requirement or wording that results. The last
 * test instead lets a board award badges and follows the stored levels, the announcement list and
 * the recent list.
 */
#include "game/player/Badge.h"

#include <gmock/gmock.h>

#include "framework/online/MetricsManager.h"
#include "game/board/Board.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/player/Badges.h"
#include "game/player/Profile.h"
#include "game/player/Qv3Metrics.h"
#include "game/ui/Tooltip.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class BadgeTest : public GameAppTest {
protected:
    // Badges have three rising requirements of 100, 500 and 2000, except 7, 8 and 21 with a single
    // one of 1 and 9 with a single one of 5. The numbers expected in the tests follow from this
    // table.
    BadgeTest() {
        app->mProfile = &profile;
        app->mBadgeScores.assign(24, {100, 500, 2000});
        for (int id : {7, 8, 21}) app->mBadgeScores[id] = {1};
        app->mBadgeScores[9] = {5};
        app->mBadgeNames.assign(24, L"Name");
    }
    // The profile is a member here and dies before the base class's part, so the application must
    // let go of it first.
    ~BadgeTest() override { app->mProfile = nullptr; }

    Profile profile;
};

TEST_F(BadgeTest, RequirementsAndProgressFollowTheLevelModel) {
    // At level 2 the requirements come from 500 and 2000. Badge 13 reports them as they are; badge
    // 0 reports the differences, 500-100=400 and 2000-500=1500, and its progress is 600-500=100.
    // At the top level 3 the next requirement is 0 and the progress text is empty.
    struct Case {
        int id;
        int level;
        int stat;
        int prev;
        int next;
        std::wstring progress;
    };
    // 13 is not progressive, 0 is, 18 keeps running totals in its next requirement.
    const std::vector<Case> cases = {{13, 2, 600, 500, 2000, L""},        {0, 2, 600, 400, 1500, L"  (100/1500)"},
                                     {0, 0, 30, 0, 100, L"  (30/100)"},     {0, 3, 3000, 1500, 0, L""},
                                     {18, 2, 600, 400, 2000, L"  (600/2000)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 100 + c.level);
        BadgeManager manager(nullptr);
        manager.SetBadge(c.id);
        Badge* badge = manager.mCurrentBadge;
        badge->mLevel = c.level;
        profile.mStats[0][13] = profile.mStats[0][39] = profile.mStats[0][12] = c.stat;
        profile.mStats[0][32] = c.stat;
        EXPECT_EQ(badge->GetPrevLevelReq(), c.prev);
        EXPECT_EQ(badge->GetNextLevelReq(), c.next);
        EXPECT_EQ(badge->GetProgressString(), c.progress);
        EXPECT_EQ(badge->GetTooltipHeader(), L"Name" + c.progress);
    }
}

TEST_F(BadgeTest, LevelNamesColoursAndTooltips) {
    BadgeManager manager(nullptr);
    manager.SetBadge(0);
    Badge* badge = manager.mCurrentBadge;
    badge->mLevel = 4;
    EXPECT_EQ(badge->GetBadgeLevelName(true, false, false), L"");
    badge->mLevel = 0;
    EXPECT_EQ(badge->GetBadgeLevelName(false, false, false), L"Bronze ");
    badge->mLevel = 1;
    // With the first argument true, a level 1 badge names the level to be earned next, Silver.
    EXPECT_EQ(badge->GetBadgeLevelName(true, true, true), L"^EEEEEE^Silver^" + Tooltip::mBodyTextColour + L"^");
    EXPECT_EQ(badge->GetBadgeLevelColor(false), L"^FF6600^");
    EXPECT_EQ(badge->GetTooltipBody(), L"Clear 400 Flame Raze to earn a ^EEEEEE^Silver^" + Tooltip::mBodyTextColour +
                                           L"^ badge");
    badge->mLevel = 3;
    EXPECT_EQ(badge->GetTooltipBody(), L"Cleared 1,500 Flame Raze\n^FFFF00^MAX LEVEL");
    badge->mLevel = 5; // stored levels above the table stay within the five looks
    EXPECT_EQ(badge->GetBadgeLevelColor(true), L"");

    // A badge with one requirement has no level name or colour, even at the stored level 5.
    manager.SetBadge(7);
    manager.mCurrentBadge->mLevel = 5;
    EXPECT_EQ(manager.mCurrentBadge->GetBadgeLevelName(true, true, true), L"");
    EXPECT_EQ(manager.mCurrentBadge->GetBadgeLevelColor(false), L"");
    EXPECT_EQ(manager.mCurrentBadge->GetTooltipBody(), L"Matched two Hypercubes together");
    manager.SetBadge(20);
    manager.mCurrentBadge->mLevel = 3;
    EXPECT_EQ(manager.mCurrentBadge->GetMaxLevelString(), L"Got a x2,000 Column Combo in Ice Storm \n^FFFF00^MAX LEVEL");
    manager.SetBadge(4);
    manager.mCurrentBadge->mLevel = 2;
    EXPECT_EQ(manager.mCurrentBadge->GetAwardString(), L"For scoring over 500 points in a Classic game");
    manager.SetBadge(9);
    EXPECT_EQ(manager.mCurrentBadge->GetNextLevelString(), L"Reach level 5 in Classic Mode to earn the badge");
    manager.SetBadge(22);
    EXPECT_EQ(manager.mCurrentBadge->GetMaxLevelString(), L"We're busy crafting new badges");
}

// An id is the badge's name, the level counted from 1 and _HD, so level 2 gives _3. Badges 7 and
// 21 have one requirement and carry no number; 19 and 23 yield nothing but the number.
TEST_F(BadgeTest, GameCenterIds) {
    BadgeManager manager(nullptr);
    for (auto [id, level, expected] : std::vector<std::tuple<int, int, std::string>>{
             {0, 2, "Inferno_3_HD"}, {19, 0, "_1"}, {7, 3, "Annihilator_HD"}, {15, 0, "FinalFrenzy_1_HD"},
             {16, 1, "HighVoltage_2_HD"}, {21, 0, "Millionaire_HD"}, {12, 0, "Lucky_1_HD"}, {23, 4, "_5"}}) {
        manager.SetBadge(id);
        EXPECT_EQ(manager.mCurrentBadge->GetGameCenterId(level), expected) << id;
    }
}

TEST_F(BadgeTest, StatisticsAndRulesOfTheCatalogue) {
    Board board;
    BadgeManager manager(&board);
    const auto badge = [&](int id) {
        manager.SetBadge(id);
        return manager.mCurrentBadge;
    };
    // For badge 4 the title must match exactly, including case, while badges 5 and 6 accept the
    // longer "Diamond Mine Deep".
    board.mParams["Title"] = L"Classic Plus";
    EXPECT_FALSE(badge(4)->DoesBadgeApply());
    EXPECT_FALSE(badge(9)->DoesBadgeApply());
    board.mParams["Title"] = L"classic";
    EXPECT_FALSE(badge(4)->DoesBadgeApply());
    board.mParams["Title"] = L"Classic";
    EXPECT_TRUE(badge(4)->DoesBadgeApply());
    board.mParams["Title"] = L"Diamond Mine Deep";
    EXPECT_TRUE(badge(5)->DoesBadgeApply());
    EXPECT_TRUE(badge(6)->DoesBadgeApply());
    board.mPoints = 777;
    // The board counts levels from 0, so mLevel 4 reads as level 5 for badge 9.
    board.mLevel = 4;
    board.mGameStats[36] = 3;
    EXPECT_EQ(badge(5)->GetStat(), 777);
    EXPECT_EQ(badge(6)->GetStat(), 3);
    EXPECT_EQ(badge(9)->GetStat(), 5);
    // Badge 12 takes the lowest of the three recent scores, so one good game is not enough.
    profile.mRecentScores[0] = 50000;
    profile.mRecentScores[1] = 20000;
    profile.mRecentScores[2] = 80000;
    EXPECT_EQ(badge(12)->GetStat(), 20000);
    profile.mStats[0][33] = 9;
    profile.mStats[1][33] = 12;
    EXPECT_EQ(badge(3)->GetStat(), 12); // the larger block
    EXPECT_EQ(badge(3)->GetLevelProgress(), -1);
    EXPECT_FALSE(badge(0)->DoesBadgeApply()); // statistic 0
    board.mParams["Title"] = L"Poker";
    profile.mStats[0][32] = 40;
    EXPECT_FALSE(badge(18)->DoesBadgeApply()); // no Flush in this game
    board.mGameStats[32] = 1;
    EXPECT_TRUE(badge(18)->DoesBadgeApply());
    EXPECT_FALSE(badge(15)->WantsMidGameCalc());
    EXPECT_FALSE(badge(22)->DoesBadgeApply());

    SpeedBoard lightning;
    // Badge 15 takes the board from the application, not from its manager, and leaves the last
    // hurrah out: 9000-7000=2000.
    lightning.mPoints = 9000;
    lightning.mLastHurrahScore = 7000;
    app->mBoard = &lightning;
    EXPECT_EQ(badge(15)->GetStat(), 2000);
    app->mBoard = nullptr;
    InfernoBoard iceStorm;
    iceStorm.mMaxCombo = 6;
    BadgeManager iceManager(&iceStorm);
    iceManager.SetBadge(20);
    EXPECT_EQ(iceManager.mCurrentBadge->GetStat(), 6);
}

TEST_F(BadgeTest, AShortScoreTableGivesEmptyLists) {
    // Badge 0 now has an empty list and badge 10 lies past the end of the five entries. Both must
    // read as having no levels although the profile stores level 3.
    app->mBadgeScores.resize(5);
    app->mBadgeScores[0].clear();
    profile.mBadgeLevels[0] = profile.mBadgeLevels[10] = 3;
    BadgeManager manager(nullptr);
    for (int id : {0, 10}) {
        manager.SetBadge(id);
        Badge* badge = manager.mCurrentBadge;
        EXPECT_EQ(badge->GetMaxLevel(), 0);
        EXPECT_EQ(badge->GetPrevLevelReq(), 0);
        EXPECT_EQ(badge->GetNextLevelReq(), 0);
        EXPECT_FALSE(badge->GetTooltipBody().empty());
    }
}

TEST_F(BadgeTest, TheBoardAwardsDuringPlayAndAtGameOverWithoutLoweringLevels) {
    app->mMetricsManager = std::make_unique<MetricsManager>();
    // A throttle of 1.0 against a sampling number of 0.5 keeps the draw from dropping the event
    // counted below.
    app->mMetricsManager->SetDefaultThrottle(1.0);
    app->mMetricsManager->mSamplingNumber = 0.5;
    app->mMetrics = std::make_unique<Qv3Metrics>();
    profile.mUsageSharing = true;
    SpeedBoard board;
    board.mParams["Title"] = L"Lightning";
    app->mBoard = &board;
    // 600 points lie between 500 and 2000, which makes level 2 for badge 15 once the game is over.
    board.mPoints = 600;
    board.mLastHurrahScore = 0;
    board.mGameStats[30] = 1; // a Supernova
    profile.mBadgeLevels[16] = 3; // already at its top: never lowered
    // Badge 8 is already listed, so the award must not add it twice, and the list comes out
    // sorted.
    profile.mUnannouncedBadges = {8, 4};
    board.SyncUnAwardedBadges(profile.mUnannouncedBadges);
    EXPECT_EQ(profile.mBadgeLevels[8], 5); // single-state
    EXPECT_EQ(profile.mBadgeLevels[16], 3);
    EXPECT_EQ(profile.mBadgeLevels[15], 0); // only at game over
    EXPECT_EQ(profile.mUnannouncedBadges, (std::vector<int>{4, 8}));
    EXPECT_EQ(profile.mRecentBadges[0], 8);
    EXPECT_EQ(app->mMetricsManager->mReports.size(), 1u);

    board.mGameOverState = 1;
    board.SyncUnAwardedBadges(profile.mUnannouncedBadges);
    EXPECT_EQ(profile.mBadgeLevels[15], 2);
    EXPECT_EQ(profile.mBadgeLevelsLastShown[15], 0);
    EXPECT_EQ(profile.mUnannouncedBadges, (std::vector<int>{4, 8, 15}));
    EXPECT_THAT(profile.mRecentBadges, ::testing::ElementsAre(15, 8, -1));
    // 50 points reach no requirement, yet the earned level 2 stays.
    board.mPoints = 50;
    board.SyncUnAwardedBadges(profile.mUnannouncedBadges);
    EXPECT_EQ(profile.mBadgeLevels[15], 2);
    app->mBoard = nullptr;
}

} // namespace
} // namespace gametest
