// The board covered by PAUSED after the application lost the focus, on the
// built content: its gems are hidden, and so is everything that rides on
// them (the flames of flame gems, the flares of star gems, the effects of
// matches), rather than left standing frozen over the empty cells.

#include <cstdint>
#include <tuple>
#include <vector>

#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/board/Board.h"
#include "game/board/Effect.h"
#include "game/board/Piece.h"
#include "game/menus/tests/PlayThroughTestKit.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

class PausedBoardPixelsTest : public PlayThroughTest {
protected:
    PausedBoardPixelsTest() { PresentOnceASecond(); } // the frames read are drawn by the test
};

// Poker, as in the play-test: special gems made by the player's moves, then
// the focus lost in the middle of the effects. The paused field drawn is the
// field drawn with the effect layers emptied: no piece of an effect shows.
TEST_F(PausedBoardPixelsTest, AFocusLossHidesTheEffectsOfTheHiddenGemsWithThem) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mPokerButton, 6));
    Board* board = app->mBoard;
    // A flame gem and a star gem on the board, as earlier matches of four
    // and of five leave them, with their resting effects.
    for (auto [row, col, flag] : {std::tuple{6, 1, Piece::BLAST}, std::tuple{3, 5, Piece::STAR}}) {
        Piece* gem = board->mGrid[row][col];
        ASSERT_NE(gem, nullptr);
        gem->SetFlag(flag);
        board->StartPieceEffect(gem);
    }
    ASSERT_TRUE(SwapByTouch());
    RunFor(200); // the focus goes in the middle of the move's effects
    auto* driver = static_cast<iPhoneOSAppDriver*>(app->mAppDriver);
    driver->mFocusLost = true; // a resign the platform lets the game finish
    app->LostFocus();
    ASSERT_TRUE(board->mAppLostFocus);
    RunFor(500);
    const std::vector<uint32_t> paused = FieldPixels();
    board->mPreFXManager->Clear();
    board->mPostFXManager->Clear();
    const std::vector<uint32_t> withoutEffects = FieldPixels();
    size_t differing = 0;
    for (size_t i = 0; i < paused.size(); ++i) differing += paused[i] != withoutEffects[i];
    EXPECT_EQ(differing, 0u) << "pixels of effects over the paused field";
    driver->mFocusLost = false;
    app->GotFocus();
}

} // namespace
