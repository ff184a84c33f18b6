#include <gtest/gtest.h>

#include "game/menus/DigGoalEndLevelDialog.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/tests/ModeTestKit.h"

namespace gametest {
namespace {

class DigGoalEndLevelDialogTest : public ModeTest {
protected:
    std::unique_ptr<Seeded<DigBoard>> Start() {
        return StartQuest<DigBoard>(L"Quest 'Diamond Mine' Challenge=DIG Goal=DIG TimeLimit=90 ArtifactBaseValue=100"
                                    L" Artifact1='CROWN, 0, 2, Golden Crown' Artifact2='IDOL, 0, 2, Jade Idol'"
                                    L" Artifact3='AMULET, 0, 1, Star Amulet'",
                                    3, true, 4);
    }
    static DigGoal& Goal(QuestBoard& board) { return dynamic_cast<DigGoal&>(*board.mQuestGoal); }
};

TEST_F(DigGoalEndLevelDialogTest, StatisticsAndTheBestTreasure) {
    auto board = Start();
    DigGoal& goal = Goal(*board);
    {
        DigGoalEndLevelDialog empty(board.get());
        const std::vector<std::wstring> texts = empty.GetStatsTexts();
        EXPECT_EQ(texts[3], L"$0");
        EXPECT_EQ(texts[4], L"(No Treasures)");
        EXPECT_EQ(empty.mTreasureShares[0], 0); // nothing collected: no bars
    }
    goal.mFoundArtifacts = {0, 2, 1};
    goal.mDepth = 12;
    board->mGameStats[0] = 125;
    board->mGameStats[25] = 4500;
    goal.mCollectedCounts[0] = 9000;
    goal.mCollectedCounts[1] = 500;
    DigGoalEndLevelDialog dialog(board.get());
    const std::vector<std::wstring> texts = dialog.GetStatsTexts();
    EXPECT_EQ(texts[0], L"120 m");
    EXPECT_EQ(texts[1], L"2:05");
    EXPECT_EQ(texts[2], L"$4,500");
    EXPECT_EQ(texts[3], L"$200");
    EXPECT_EQ(texts[4], L"(Jade Idol)"); // of equal values the later one
    // A bar below a tenth of the total takes the share 0.1; no artifacts, no third bar.
    EXPECT_DOUBLE_EQ(dialog.mTreasureShares[1], 0.1);
    EXPECT_GT(dialog.mTreasureShares[0], 0.1);
    EXPECT_EQ(dialog.mTreasureShares[2], 0);
}

TEST(DigGoalEndLevelDialog, ArtifactIconsShrinkWithinTheirBounds) {
    EXPECT_FLOAT_EQ(DigGoalEndLevelDialog::ArtifactIconScale(1, 700, 768), 0.5f);
    EXPECT_FLOAT_EQ(DigGoalEndLevelDialog::ArtifactIconScale(40, 700, 768), 0.25f);
    const float middle = DigGoalEndLevelDialog::ArtifactIconScale(14, 700, 768);
    EXPECT_GT(middle, 0.25f);
    EXPECT_LT(middle, 0.5f);
    EXPECT_FLOAT_EQ(DigGoalEndLevelDialog::ArtifactIconScale(3, 50, 768), 0.25f); // no room at all
}

} // namespace
} // namespace gametest
