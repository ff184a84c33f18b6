#include "game/app/tests/ShellTestKit.h"
#include "game/menus/RankUpDialog.h"
#include "game/ui/RankBarWidget.h"

namespace gametest {
namespace {

class CountingRankUpDialog : public RankUpDialog {
public:
    using RankUpDialog::RankUpDialog;
    void DoRankUp() override {
        RankUpDialog::DoRankUp();
        ++pops;
    }
    int pops = 0;
};

class RankUpDialogTest : public ShellTest {
protected:
    RankUpDialogTest() {
        app->mRankNames = {L"Novice", L"Adept", L"Master"};
        app->mRanks = {L"Novice", L"Adept", L"Master"};
    }
    ~RankUpDialogTest() override {
        app->KillDialog(RankUpDialog::kDialogId);
        app->ProcessSafeDeleteList();
        app->mRankNames.clear();
        app->mRanks.clear();
    }
};

TEST_F(RankUpDialogTest, TheNamePopsOncePerRankAndContinueCloses) {
    profile = Profile(); // rank thresholds 250 and 750
    profile.mName = L"Ada";
    app->mProfile = &profile;
    Board* board = StartBoard(0);
    auto* dialog = new CountingRankUpDialog(board);
    app->AddDialog(RankUpDialog::kDialogId, dialog);
    EXPECT_EQ(dialog->mHeaderLabel->mText, L"RANK UP");
    EXPECT_EQ(dialog->mContinueButton->mLabel, L"CONTINUE");
    EXPECT_TRUE(dialog->mButtons.empty()); // the continue button keeps its own place
    EXPECT_EQ(dialog->mContinueButton->mParent, dialog);
    EXPECT_EQ(dialog->mPromotedLabel->mText, L"You have been promoted to:");
    profile.mRankPoints = 750; // two ranks gained by the game
    // Until the bar crosses a rank the name is the rank the bar started from.
    EXPECT_EQ(dialog->mRankBar->GetRank(), 0);
    for (int i = 0; i < 3000 && !dialog->mRankBar->FinishedRankUp(); ++i) dialog->mRankBar->Update();
    EXPECT_EQ(dialog->pops, 2);
    EXPECT_EQ(dialog->mRankBar->GetRank(), 2);
    EXPECT_NE(dialog->mRankUpTimeline.mInIncrement, 0.0f); // the pop's timeline runs
    DrawScreen();
    dialog->ButtonDepress(1000);
    EXPECT_TRUE(dialog->mKilled);
}

} // namespace
} // namespace gametest
