#include <gtest/gtest.h>

#include "game/board/LayoutConstants.h"
#include "game/menus/InfernoEndLevelDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/modes/tests/IceStormKit.h"
#include "game/modes/tests/ModeDrawKit.h"

namespace gametest {
namespace {

using IceDrawTest = ModeDrawTest<IceStormTest>;

TEST_F(IceDrawTest, TheMeterFillRisesFromTheBottomOfItsPicture) {
    auto board = StartIce();
    BindImage(IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL, widgettest::SolidImage(400, 300, 0xFFFF0000u));
    const int id = IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL_ID;
    const int x = Px(ImgXOfs(id) - 150) + 200;
    const int top = Px(ImgYOfs(id));
    const struct {
        float fraction;
        int fill;
    } cases[] = {{0.5f, 150}, {1.0f, 300}, {0.1f, 30}};
    for (const auto& c : cases) {
        Clear();
        board->mLevelBarPct = c.fraction;
        board->mMeterPulse = 0;
        Graphics g(&image);
        board->DrawIceMeter(&g);
        const int clipTop = top + 300 - c.fill + app->mHeight / 1200;
        EXPECT_GE(At(x, clipTop + 1) >> 16, 0xF0u) << c.fraction; // the red fill
        EXPECT_GE(At(x, clipTop + c.fill - 2) >> 16, 0xF0u) << c.fraction;
        EXPECT_TRUE(c.fill == 300 || At(x, clipTop - 2) == 0u) << c.fraction;
    }
}

TEST_F(IceDrawTest, AColumnIsDrawnWithItsTopAtTheIceHeight) {
    auto board = StartIce();
    const int boardTop = Px(board->GetBoardY());
    const struct {
        float strength;
        bool emerged;
        int size;
        float height;
    } cases[] = {
        {3.0f, true, 1, 3.0f}, {8.0f, true, 2, 8.0f},
        {0.2f, true, 1, 0.5f},  // an emerged column never shows below half a cell
        {-0.1f, false, 1, 0.0f}, // nor any below the bottom
    };
    for (const auto& c : cases) {
        ColData& col = board->mCols[4];
        col.mActive = true;
        col.mStrength = c.strength;
        col.mEmerged = c.emerged;
        col.mSize = c.size;
        // The offset is in pixels of the 1024x768 art, scaled to this screen's.
        const int minY = (c.size == 2 ? INFERNOBOARD_MIN_Y_TWO_COLUMN : INFERNOBOARD_MIN_Y_ONE_COLUMN) * app->mHeight / 768;
        EXPECT_EQ(board->ColumnTopY(4), boardTop + minY + static_cast<int>((8 - c.height) * 128 * app->mHeight / 1200))
            << c.strength;
    }
}

// The top frame moves with the board's HUD slide, and the interface shows
// the point multiplier.
TEST_F(IceDrawTest, TheHudFollowsTheSlideAndShowsTheMultiplier) {
    auto board = StartIce();
    BindWrittenFont(FONT_SUBHEADER);
    BindImage(IMAGE_QUEST_INFERNO_LAVA_UI_TOP_FRAME, widgettest::SolidImage(400, 40, 0xFF00FF00u));
    board->mBoardAlpha.SetConstant(1);
    board->mPointMultiplier = 3;
    const int id = IMAGE_QUEST_INFERNO_LAVA_UI_TOP_FRAME_ID;
    const int x = Px(ImgXOfs(id) - 160) + 200, y = Px(ImgYOfs(id)) + 38; // near the frame's bottom edge
    const struct {
        int dx, dy;
    } slides[] = {{0, 0}, {60, 15}};
    for (const auto& c : slides) {
        ASSERT_TRUE(x + c.dx >= 0 && x + c.dx + 202 < app->mWidth && y - c.dy >= 0) << c.dx;
        Clear();
        written.written.clear();
        board->mFrameOffsetX = c.dx;
        board->mFrameSplitY = c.dy;
        Graphics g(&image);
        board->DrawUI(&g);
        EXPECT_GE(At(x + c.dx + 198, y - c.dy) >> 8, 0xF0u) << c.dx; // the frame's green, at its right edge
        EXPECT_EQ(At(x + c.dx + 202, y - c.dy), 0u) << c.dx;
        EXPECT_EQ(At(x + c.dx, y - c.dy + 4), 0u) << c.dx; // below the frame
        EXPECT_EQ(written.Count(L"x3"), 1) << c.dx;
    }
}

// The soft snow darkens with the screen's dim while a tutorial about no gem
// in particular is open, and not otherwise.
TEST_F(IceDrawTest, TheSnowDimsWithAGemlessTutorial) {
    auto board = StartIce();
    EXPECT_EQ(board->TutorialDimLevel(), 0.0f);
    profile.SetTutorialCleared(19, false); // tutorials on
    board->DeferTutorialDialog(24, nullptr);
    board->CheckForTutorialDialogs();
    ASSERT_NE(app->GetDialog(18), nullptr);
    EXPECT_EQ(board->TutorialDimLevel(), 1.0f);
    app->KillDialog(18);
    EXPECT_EQ(board->TutorialDimLevel(), 0.0f);
}

TEST_F(IceDrawTest, TheFrostCoversTheBoardOnlyAfterALoss) {
    auto board = StartIce();
    BindImage(IMAGE_QUEST_INFERNO_LAVA_FROST_LOSE, widgettest::SolidImage(60, 60, 0xFF0000FFu));
    board->mCurve.SetConstant(1); // the board panel is shown
    const int x = Px(board->GetBoardX() - 30) + 3, y = Px(board->GetBoardY() - 40) + 3;
    {
        Graphics g(&image);
        board->DrawOverlay(&g, 1);
    }
    EXPECT_EQ(At(x, y) & 0xFF, 0u);
    board->mQuestUpdateCount = 10;
    board->GameOver(true);
    board->mQuestUpdateCount += 100;
    Graphics g(&image);
    board->DrawOverlay(&g, 1);
    EXPECT_GT(At(x, y) & 0xFF, 0x80u);
}

// The hint, tool and super-tool buttons stand on the Ice Storm row of the layout table.
TEST_F(IceDrawTest, TheBottomButtonsStandOnTheIceStormRow) {
    auto board = StartIce();
    board->RefreshUI();
    EXPECT_EQ(ICESTORM_BOARD_UI_HINT_BTN_Y, 550);
    const std::pair<Qv3Button*, int> buttons[] = {{board->mHintButton, BOARD_UI_BOOSTHINT_BTN_X},
                                                  {board->mToolButton, BOARD_UI_TOOL_BTN_X},
                                                  {board->mSuperToolButton, BOARD_UI_SUPERTOOL_BTN_X}};
    for (const auto& [button, x] : buttons) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->mX, x);
        EXPECT_EQ(button->mY, ICESTORM_BOARD_UI_HINT_BTN_Y);
    }
}

TEST_F(IceDrawTest, TheEndLevelDialogShowsTheBestComboAndScalesItsGraph) {
    auto board = StartIce(L"Goal=SURVIVAL", false);
    board->mMaxCombo = 7;
    board->mPointMultiplier = 3;
    board->mGameStats[0] = 125;
    board->mGameStats[35] = 14;
    board->DoEndLevelDialog();
    auto* dialog = dynamic_cast<InfernoEndLevelDialog*>(app->GetDialog(EndLevelDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(board->mEndLevelDialog, dialog);
    EXPECT_EQ(dialog->mBestColumnCombo, 7);
    EXPECT_EQ(dialog->StatsValues(), (std::vector<std::wstring>{L"x3", L"14", L"7", L"2:05"}));
    dialog->mPointsBreakdown = {{100, 50, 999, 30, 20}};
    const auto bars = dialog->Bars();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].base, 150);
    EXPECT_EQ(bars[0].clear, 180);
    EXPECT_EQ(bars[0].combo, 200);

    const struct {
        int sections, tallest, step;
    } steps[] = {{0, 90000, 1000}, {3, 5000, 1000}, {3, 5001, 2000}, {3, 10000, 2000},
                 {3, 10001, 5000}, {3, 25000, 5000}, {3, 25001, 10000}};
    for (const auto& c : steps) EXPECT_EQ(InfernoEndLevelDialog::ScaleStep(c.sections, c.tallest), c.step) << c.tallest;
    EXPECT_EQ(InfernoEndLevelDialog::SegmentHeight(5000, 1000, 1.0f), 225); // a full-scale bar
    EXPECT_EQ(InfernoEndLevelDialog::SegmentHeight(5000, 1000, 0.5f), 112);
    EXPECT_EQ(InfernoEndLevelDialog::SegmentHeight(10, 1000, 1.0f), 0);

    // The legend names the special gems with their counts and the bar colours.
    dialog->mGameStats[17] = 3;
    dialog->mGameStats[19] = 2;
    BindWrittenFont(FONT_DIALOG);
    Graphics g(&image);
    dialog->DrawLegend(&g);
    EXPECT_EQ(written.written, (std::vector<std::wstring>{L"FLAME x3", L"STAR x0", L"HYPER x2", L"COLUMN COMBO",
                                                          L"COLUMN CLEAR", L"BASE"}));
    // The whole page writes each statistics line once, in the base frame.
    written.written.clear();
    dialog->Draw(&g);
    EXPECT_EQ(written.Count(L"Columns Crushed"), 1);
    EXPECT_EQ(written.Count(L"2:05"), 1);
    app->KillDialog(EndLevelDialog::kDialogId);
}

} // namespace
} // namespace gametest
