// The automatic hint of a new player's Classic game, on the built content,
// headless on the game's clock: after the hint time of rest (15 seconds in
// Classic) a gem of a move is hinted, and its four arrows are drawn round it,
// beside the gem and not on its middle; with the player's Auto-Hint off, no
// hint comes.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/app/WidgetManager.h"
#include "game/board/Piece.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/tests/PlayThroughTestKit.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

class AutoHintPlayThroughTest : public PlayThroughTest {
protected:
    AutoHintPlayThroughTest() { PresentOnceASecond(); } // each frame read is drawn by the test

    // The hinted gem: the one whose hint curve runs.
    Piece* Hinted() {
        for (auto& row : app->mBoard->mGrid)
            for (Piece* piece : row)
                if (piece != nullptr && piece->mAnimCurveA.GetOutVal() > 0) return piece;
        return nullptr;
    }
    // The largest difference of a colour channel.
    static int Distance(uint32_t a, uint32_t b) {
        int most = 0;
        for (int shift : {16, 8, 0}) most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
        return most;
    }
    void DrawScreen() {
        app->mWidgetManager->MarkAllDirty();
        app->mWidgetManager->DrawScreen();
    }
};

TEST_F(AutoHintPlayThroughTest, AfterTheHintTimeOfRestArrowsAreDrawnRoundAGemOfAMove) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    Board* board = app->mBoard;
    AnswerDialogs();
    ASSERT_TRUE(RunUntil([&] { return board->IsBoardStill() && board->CanPlay(); }, 5000));
    ASSERT_TRUE(app->mProfile->mAutoHint); // on for a new player

    RunFor(board->GetHintTime() * 1000 - 1000);
    EXPECT_EQ(Hinted(), nullptr) << "a hint before the time of rest";
    ASSERT_TRUE(RunUntil([&] { return Hinted() != nullptr; }, 2000)) << "no hint after the time of rest";
    RunFor(1000); // the arrows come in
    Piece* piece = Hinted();
    ASSERT_NE(piece, nullptr);

    // The frame with the hint against the same frame without its arrows.
    DrawScreen();
    std::vector<uint32_t> hinted(screen.GetBits(), screen.GetBits() + screen.mWidth * screen.mHeight);
    const CurvedVal arrows = piece->mAnimCurveA;
    piece->mAnimCurveA.SetConstant(0);
    DrawScreen();
    piece->mAnimCurveA = arrows;
    const int h = app->mHeight;
    const float cx = piece->CX() * h / 1200, cy = piece->CY() * h / 1200, cell = 128.0f * h / 1200;
    int beside = 0, middle = 0;
    for (int y = 0; y < screen.mHeight; ++y)
        for (int x = 0; x < screen.mWidth; ++x) {
            const size_t i = static_cast<size_t>(y * screen.mWidth + x);
            if (Distance(hinted[i], screen.GetBits()[i]) <= 24) continue;
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
            if (d < cell * 0.15f) ++middle;
            else if (d < cell * 0.75f) ++beside;
        }
    EXPECT_GT(beside, static_cast<int>(cell * cell / 10)) << "the arrows are not drawn round the gem";
    EXPECT_EQ(middle, 0) << "an arrow lies on the gem's middle";

    // Auto-Hint turned off in the pause menu's options: a move, then a
    // longer rest than the hint time, and no hint.
    board->ButtonDepress(board->mMenuButton->mId);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    auto* pause = static_cast<PauseMenu*>(Slot(7));
    ASSERT_TRUE(RunUntil([&] { return Settled(pause); }, 3000));
    Tap(pause->mOptionsContainer->mAutoHintCheckbox);
    ASSERT_FALSE(app->mProfile->mAutoHint);
    Tap(pause->mResumeButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21 && !pause->mVisible; }, 3000)); // the menu has faded
    const int moves = board->mMoveCounter;
    ASSERT_TRUE(SwapByTouch());
    ASSERT_GT(board->mMoveCounter, moves);
    ASSERT_TRUE(RunUntil([&] { return board->IsBoardStill() && board->CanPlay() && Hinted() == nullptr; }, 8000));
    RunFor(board->GetHintTime() * 1000 + 2000);
    EXPECT_EQ(Hinted(), nullptr) << "a hint with Auto-Hint off";
}

} // namespace
