#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "game/menus/DigGoalEndLevelDialog.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/tests/RecordingFont.h"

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

// The largest values play accepts: a base value of 2^30 and an artifact's
// value factor, which nothing bounds. The tooltip over the artifact's icon
// shows what collecting it gave, the level points' bound.
TEST_F(DigGoalEndLevelDialogTest, AnArtifactAtTheLargestValuesShowsTheBoundInItsTooltip) {
    BindFont(FONT_DIALOG);
    BindFont(FONT_SUBHEADER);
    auto board = StartQuest<DigBoard>(L"Quest 'Diamond Mine' Challenge=DIG Goal=DIG TimeLimit=90"
                                      L" ArtifactBaseValue=1073741824 Artifact1='CROWN, 0, 2147483647, Golden Crown'",
                                      3, true, 4);
    DigGoal& goal = Goal(*board);
    ASSERT_EQ(goal.mArtifacts.size(), 1u);
    goal.mFoundArtifacts = {0};
    goal.mCollectedCounts[2] = Board::kMaxCount;
    app->mBoard = board.get();
    ASSERT_TRUE(goal.DoEndLevelDialog());
    auto* dialog = dynamic_cast<DigGoalEndLevelDialog*>(app->GetDialog(EndLevelDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    RunFor(3000); // the money counts up and the icons stand where they stay
    DrawScreen();
    ASSERT_EQ(dialog->mArtifactRects.size(), 1u);
    const TRect<int> icon = dialog->mArtifactRects[0];
    const int x = icon.x + icon.width / 2, y = icon.y + icon.height / 2;
    Play(("[{\"t\": 0, \"touch\": {\"id\": 1, \"phase\": \"began\", \"x\": " + std::to_string(x) +
          ", \"y\": " + std::to_string(y) + "}}]")
             .c_str());
    RunFor(200);
    const std::vector<Tooltip>& tips = app->mTooltipManager->mTooltips;
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].mHeader, L"Golden Crown");
    EXPECT_NE(tips[0].mBody.find(L"$1,073,741,824"), std::wstring::npos) << WStringToString(tips[0].mBody);
    EXPECT_EQ(dialog->GetStatsTexts()[3], L"$1,073,741,824") << "the best treasure names what the tooltip gives";

    // A score at the largest int counts up to itself, not past it.
    RecordingFont recording;
    Font* const huge = FONT_HUGE;
    FONT_HUGE = &recording;
    dialog->mPoints = std::numeric_limits<int>::max();
    DrawScreen();
    FONT_HUGE = huge;
    EXPECT_TRUE(std::any_of(recording.written.begin(), recording.written.end(),
                            [](const RecordingFont::Text& t) { return t.text == L"$2,147,483,647"; }))
        << "the treasure excavated is not the whole score";
    app->KillDialog(EndLevelDialog::kDialogId);
    app->ProcessSafeDeleteList();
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
