// Each mode's board lays its HUD buttons out in places of its own. While the
// pause menu lies over the paused board the HUD slides away to the left, and
// as play resumes it slides back: every button comes back to its board's place.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/app/Widget.h"
#include "game/board/BoardApp.h"
#include "game/modes/tests/ModeBoardKit.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/ui/Qv3Button.h"

namespace gametest {
namespace {

constexpr int kPauseMenuState = 16;

class HUDSlideTest : public ModeTest {
protected:
    HUDSlideTest() : ModeTest(L"Slider") {}

    // Updates until the HUD's slide has come to its end.
    static bool SlideEnds(Board& board) {
        board.Update(); // the slide starts with the update that sees the menu
        return UpdateUntil(board, [&] { return !boardapp::IsCurveRunning(board.mSlidingHUDCurve); }, 1000);
    }
};

TEST_F(HUDSlideTest, ThePauseMenusSlideBringsEveryButtonBackToItsBoardsPlace) {
    for (const NamedMode& mode : MainMenuModes()) {
        SCOPED_TRACE(mode.name);
        std::unique_ptr<Board> board = mode.make(1);
        StartGame(*board);
        board->RefreshUI(); // shown: laid out as its content loads
        std::vector<Widget*> buttons = {board->mMenuButton, board->mHintButton, board->mToolButton,
                                        board->mSuperToolButton, board->mReplayButton};
        if (auto* zen = dynamic_cast<ZenBoard*>(board.get())) buttons.push_back(zen->mOptionsButton);
        std::erase(buttons, nullptr);
        ASSERT_GE(buttons.size(), 2u);
        std::vector<int> places;
        for (Widget* button : buttons) places.push_back(button->mX);

        board->Pause();
        app->mInterfaceState = kPauseMenuState;
        ASSERT_TRUE(SlideEnds(*board));
        for (size_t i = 0; i < buttons.size(); ++i)
            EXPECT_LE(buttons[i]->mX + buttons[i]->mWidth, 0) << "button " << i << " stays in sight";

        board->Unpause();
        app->mInterfaceState = Board::kInGameInterfaceState;
        ASSERT_TRUE(SlideEnds(*board));
        for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->mX, places[i]) << "button " << i;
    }
}

} // namespace
} // namespace gametest
