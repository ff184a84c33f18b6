// A Lightning game played on the built content in the real-time game,
// headless on the virtual clock: started by its crystal ball, played by
// swipes, and then left to its clock. When the clock runs out the board
// announces the time-up, dies (its Last Hurrah fires what specials are
// left) and leaves for the end-game menu of Lightning, with nothing but
// the player's touches on the screens on the way.

#include <algorithm>
#include <string>
#include <vector>

#include "game/board/Announcement.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/lightning/SpeedBoard.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

class LightningPlayThroughTest : public PlayThroughTest {
protected:
    LightningPlayThroughTest() { PresentOnceASecond(); } // no frame is read
};

TEST_F(LightningPlayThroughTest, TheClockRunsOutIntoTimeUpAndTheEndGameMenu) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tutorial holds the clock
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mLightningButton, SpeedBoard::kGameMode));
    auto* board = dynamic_cast<SpeedBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    for (int swap = 0; swap < 3; ++swap) EXPECT_TRUE(SwapByTouch());

    // The clock runs down; the bonus seconds of time gems cleared on the way
    // open further periods. The time-up follows the clock's end at once,
    // once the board has come to rest.
    std::vector<std::wstring> announced;
    uint64_t ranOut = 0;
    const uint64_t limit = hostkit::clock::MonotonicMs() + 6 * 60 * 1000;
    while (!board->mDead && hostkit::clock::MonotonicMs() < limit) {
        app->UpdateAppStep(nullptr);
        for (Announcement* announcement : board->mAnnouncements)
            if (std::find(announced.begin(), announced.end(), announcement->mText) == announced.end())
                announced.push_back(announcement->mText);
        if (board->GetTicksLeft() > 0) ranOut = 0;
        else if (ranOut == 0) ranOut = hostkit::clock::MonotonicMs();
        if (app->GetDialogCount() != 0) AnswerDialogs();
    }
    ASSERT_TRUE(board->mDead) << "ticks left " << board->GetTicksLeft() << ", bonus " << board->mBonusSeconds;
    ASSERT_NE(ranOut, 0u);
    EXPECT_LT(hostkit::clock::MonotonicMs() - ranOut, 3000u) << "the clock stood at 0:00";
    for (int i = 0; i < 10 && board->mAnnouncements.empty(); ++i) app->UpdateAppStep(nullptr);
    for (Announcement* announcement : board->mAnnouncements) announced.push_back(announcement->mText);
    EXPECT_NE(std::find(announced.begin(), announced.end(), L"TIME UP"), announced.end());

    // The Last Hurrah and the board's game over lead to the end-game menu.
    const uint64_t end = hostkit::clock::MonotonicMs() + 60000;
    while (app->mInterfaceState != 3 && hostkit::clock::MonotonicMs() < end) {
        TapThroughGameEndScreens();
        RunFor(100);
    }
    ASSERT_EQ(app->mInterfaceState, 3);
    EXPECT_EQ(static_cast<EndGameMenu*>(Slot(6))->mMode, SpeedBoard::kGameMode);
    ASSERT_NO_FATAL_FAILURE(LeaveEndGameMenu());
}

} // namespace
