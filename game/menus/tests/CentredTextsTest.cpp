// Texts that stand centred as a player sees them, on the built content at
// each screen mode, their drawn letters measured in the frame: the board's
// big announcements (Lightning's start, "1:00" then "GO!", and Classic's
// LEVEL COMPLETE) on the field, and the titles of the modes' start tips on
// their dialog.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/menus/tests/LayoutChecks.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Dialog.h"

namespace {

using namespace Vilo;
using playthrough::Narrow;
using playthrough::PlayThroughTest;

class CentredTextsTest : public PlayThroughTest, public ::testing::WithParamInterface<const char*> {
protected:
    static constexpr int kStartTips = 40;

    CentredTextsTest() {
        screenMode = GetParam();
        PresentOnceASecond(); // the frames read are drawn by the test
    }

    // The left and right ends of a text's letters in the frame.
    static bool InkSpan(const layout::DrawnText& text, int* left, int* right) {
        const TRect<int> ink = layout::InkBounds(text);
        *left = ink.x;
        *right = ink.x + ink.width - 1;
        return ink.width > 0;
    }

    // The texts of a frame drawn now.
    std::vector<layout::DrawnText> DrawnTexts() {
        layout::FrameRecorder recorder(&screen);
        recorder.Start(0);
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        app->mWidgetManager->DrawScreen();
        recorder.Stop();
        return recorder.texts;
    }

    // Steps the game, drawing each frame, until every text wanted has been
    // drawn at full size and opacity; each one's letters are then checked
    // to stand centred on the field, within a sixth of a cell.
    void ExpectCentredOnTheField(const std::vector<std::wstring>& wanted, uint64_t ms) {
        Board* board = app->mBoard;
        const int h = app->mHeight;
        const int centre = board->GetBoardCenterX() * h / 1200;
        const int tolerance = Board::kCell * h / 1200 / 6;
        const TRect<int> field = board->GetFieldInsideRims();
        std::vector<std::wstring> seen;
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (seen.size() < wanted.size() && hostkit::clock::MonotonicMs() < end) {
            RunFor(20);
            if (app->GetDialogCount() != 0) AnswerDialogs();
            for (const layout::DrawnText& text : DrawnTexts()) {
                const bool isWanted = std::find(wanted.begin(), wanted.end(), text.text) != wanted.end();
                const bool isSeen = std::find(seen.begin(), seen.end(), text.text) != seen.end();
                // At full opacity and at least its final size (the scale
                // curve settles from above).
                // Over the field (the HUD's clock shows "1:00" as well).
                const bool overField = text.rect.y >= field.y && text.rect.y + text.rect.height <= field.y + field.height;
                if (!isWanted || isSeen || !overField || text.fading || board->mAnnouncements.empty() ||
                    board->mAnnouncements.front()->mScale.GetOutVal() < 1)
                    continue;
                int left = 0, right = 0;
                if (!InkSpan(text, &left, &right)) continue;
                seen.push_back(text.text);
                EXPECT_LE(std::abs((left + right) / 2 - centre), tolerance)
                    << Narrow(text.text) << " letters from " << left << " to " << right << ", the field's centre at "
                    << centre;
            }
        }
        EXPECT_EQ(seen.size(), wanted.size()) << "announcements not seen whole";
    }
};

TEST_P(CentredTextsTest, LightningsStartAndClassicsLevelCompleteStandCentredOnTheField) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mLightningButton, SpeedBoard::kGameMode));
    ASSERT_NO_FATAL_FAILURE(ExpectCentredOnTheField({L"1:00", L"GO!"}, 15000));
    ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());

    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    AnswerDialogs();
    // The level's points all but reached: the next match completes it.
    app->mBoard->mLevelPointsTotal = app->mBoard->GetLevelPoints() - 1;
    ASSERT_TRUE(SwapByTouch());
    ASSERT_NO_FATAL_FAILURE(ExpectCentredOnTheField({L"LEVEL", L"COMPLETE"}, 15000));
}

// A mode's first game shows its tips once the board has settled: their
// title stands centred on the dialog, within a sixth of a cell.
TEST_P(CentredTextsTest, TheStartTipsTitlesStandCentredOnTheirDialog) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    const struct {
        CrystalBall* ball;
        int gameMode;
    } modes[] = {{menu->mScrollContainer->mPokerButton, 6},
                 {menu->mScrollContainer->mDiamondMineButton, 2},
                 {menu->mScrollContainer->mButterfliesButton, 3},
                 {menu->mScrollContainer->mIceStormButton, 5}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(::testing::Message() << "game mode " << mode.gameMode);
        ASSERT_NO_FATAL_FAILURE(StartMode(mode.ball, mode.gameMode));
        ASSERT_TRUE(RunUntil([&] { return app->GetDialog(kStartTips) != nullptr; }, 10000));
        auto* tips = static_cast<Qv3Dialog*>(app->GetDialog(kStartTips));
        ASSERT_TRUE(RunUntil([&] { return tips->ButtonsEnabled(); }, 5000)); // standing at its place
        const TRect<int> dialog = playthrough::ScreenRect(tips);
        const int centre = dialog.x + dialog.width / 2;
        const int tolerance = Board::kCell * app->mHeight / 1200 / 6;
        int found = 0;
        for (const layout::DrawnText& text : DrawnTexts()) {
            int left = 0, right = 0;
            if (text.text != tips->mHeaderLabel->mText || !InkSpan(text, &left, &right)) continue;
            ++found;
            EXPECT_LE(std::abs((left + right) / 2 - centre), tolerance)
                << Narrow(text.text) << " letters from " << left << " to " << right << ", the dialog's centre at "
                << centre;
        }
        EXPECT_EQ(found, 1) << Narrow(tips->mHeaderLabel->mText);
        AnswerDialogs();
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, CentredTextsTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace
