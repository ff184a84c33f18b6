// Diamond Mine's time-bonus offer at 0:00, answered by touch in the
// real-time game on the built content (headless, on the virtual clock): OK
// spends a time bonus and the game plays on with the seconds it gives, however
// long the player read the offer; CANCEL ends the game and spends nothing.

#include <string>

#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/diamondmine/DigBoard.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

class MineTimeUpOfferTest : public PlayThroughTest {
protected:
    MineTimeUpOfferTest() { PresentOnceASecond(); } // no frame is read

    static constexpr int kNoTimeOffer = 73;
    static constexpr int kBonusTicks = 2000; // the time bonus: 20 seconds

    // The clock run out untouched, up to the offer.
    Qv3Dialog* AwaitOffer(DigBoard* board) {
        RunUntil([&] { return app->GetDialog(kNoTimeOffer) != nullptr; }, 2 * 60 * 1000);
        EXPECT_EQ(board->GetTicksLeft(), 0);
        return dynamic_cast<Qv3Dialog*>(app->GetDialog(kNoTimeOffer));
    }
    int64_t Bonuses() { return *app->mProfile->ToolCounter(DigBoard::kGameMode); }
};

TEST_F(MineTimeUpOfferTest, OkPlaysOnWithTheBonusSecondsAndCancelEndsTheGameKeepingTheBonus) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    *app->mProfile->ToolCounter(DigBoard::kGameMode) = 2;
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mDiamondMineButton, DigBoard::kGameMode));
    auto* board = dynamic_cast<DigBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(SwapByTouch());

    // The player reads the offer for longer than the bonus lasts, then takes it.
    Qv3Dialog* offer = AwaitOffer(board);
    ASSERT_NE(offer, nullptr);
    RunFor(25000);
    Tap(offer->mFirstButton);
    ASSERT_TRUE(RunUntil([&] { return app->GetDialog(kNoTimeOffer) == nullptr; }, 3000)) << "offered again at once";
    EXPECT_EQ(board->mGameOverState, 0);
    EXPECT_GT(board->GetTicksLeft(), kBonusTicks - 50);
    EXPECT_EQ(Bonuses(), 1);
    EXPECT_EQ(board->mToolButton->mLabel, L"1") << "the button still counts the spent bonus";

    // Play goes on, on a clock that runs down from the bonus.
    RunFor(5000);
    EXPECT_EQ(board->mGameOverState, 0);
    EXPECT_FALSE(board->mTimeUp);
    EXPECT_LT(board->GetTicksLeft(), kBonusTicks - 400);
    EXPECT_GT(board->GetTicksLeft(), 0);
    EXPECT_TRUE(SwapByTouch());

    // At the next 0:00 the remaining bonus is offered; CANCEL ends the game.
    offer = AwaitOffer(board);
    ASSERT_NE(offer, nullptr);
    RunFor(1000);
    Tap(offer->mSecondButton);
    ASSERT_TRUE(RunUntil([&] { return board->mGameOverState != 0; }, 3000));
    EXPECT_EQ(Bonuses(), 1);
    ASSERT_NO_FATAL_FAILURE(PlayToGameEnd());
}

} // namespace
