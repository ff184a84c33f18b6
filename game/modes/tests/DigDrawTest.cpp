#include <gtest/gtest.h>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/Piece.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/tests/ModeTestKit.h"

namespace gametest {
namespace {

class DigDrawTest : public ModeTest {
protected:
    DigDrawTest() : ModeTest(L"Painter") {
        image.Create(app->mWidth, app->mHeight);
        std::fill(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight(), 0xFF000000u);
        image.BitsChanged();
    }
    uint32_t At(int x, int y) { return image.GetBits()[y * image.GetWidth() + x] & 0xFFFFFFu; }
    MemoryImage image;
};

TEST_F(DigDrawTest, TheCountdownFillIsBrownAndReachesTheTimePlusTheOffset) {
    BindImage(IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_BACK, widgettest::SolidImage(300, 30, 0xFF000000u));
    BindImage(IMAGE_INGAMEUI_DIAMOND_MINE_TIMER, widgettest::SolidImage(40, 40, 0xFFFFFFFFu));
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    board->mCountdownBarPct = 0.5f;
    board->mBoardAlpha.SetConstant(1);
    Graphics g(&image);
    board->DrawCountdownBar(&g);
    TRect<int> bar = board->GetCountdownBarRect();
    bar.x -= 20; // half the timer
    const int offset = app->mHeight / 50;
    EXPECT_EQ(board->mBarFillOffset, offset);
    const int end = bar.x + bar.width / 2 + offset;
    const int y = bar.y + bar.height / 2;
    EXPECT_EQ(At(bar.x + 1, y), 0x402008u);
    EXPECT_EQ(At(end - 1, y), 0x402008u);
    EXPECT_EQ(At(end + 1, y), 0u);
}

TEST_F(DigDrawTest, TileImagesSitInTheirCellsTintedByDepth) {
    BindImage(IMAGE_QUEST_DIG_BOARD_STR1, widgettest::SolidImage(32, 32, 0xFFFFFFFFu));
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    DigGoal& goal = dynamic_cast<DigGoal&>(*board->mQuestGoal);
    RunUntilStill(*board);
    Piece* piece = board->mGrid[5][2];
    piece->SetFlag(Piece::DIG_TILE);
    goal.GetTile(piece->mId).SetAs(DigGoal::DigPiece_Block, 2, piece, &goal);
    goal.MakeDigPiece(piece);
    goal.mDepth = 39; // depth row 44 at board row 5
    board->mBoardAlpha.SetConstant(1);
    Graphics g(&image);
    goal.DrawPiecePre(&g, piece, 1.0f);
    const int h = app->mHeight;
    const int x = static_cast<int>(piece->GetScreenX()) * h / 1200 + 4;
    const int y = static_cast<int>(piece->GetScreenY()) * h / 1200 + 4;
    // (85, 55, 55), within the colour multiply's rounding.
    const uint32_t tinted = At(x, y);
    EXPECT_NEAR(static_cast<int>(tinted >> 16), 85, 1);
    EXPECT_NEAR(static_cast<int>((tinted >> 8) & 0xFF), 55, 1);
    EXPECT_NEAR(static_cast<int>(tinted & 0xFF), 55, 1);
}

TEST_F(DigDrawTest, AFrameOfAGameDrawsTheMineAndItsHud) {
    BindImage(IMAGE_QUEST_DIG_BOARD_CENTER_FULL, widgettest::SolidImage(64, 64, 0xFF806040u));
    BindImage(IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_BACK, widgettest::SolidImage(300, 30, 0xFF000000u));
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90 DigCountPerScroll=1"
                                      L" Grids='00000000 00000000 00000000 00000000 00000000 00000000 33333333 "
                                      L"44444444' MaxBrickStrPerLevel=1",
                                      3, true, 7);
    DigGoal& goal = dynamic_cast<DigGoal&>(*board->mQuestGoal);
    board->mBoardAlpha.SetConstant(1);
    bool sawScroll = false;
    for (int i = 0; i < 400; ++i) {
        script.Step(*board);
        sawScroll = sawScroll || goal.IsScrolling();
        if (i % 50 == 0) {
            Graphics g(&image);
            board->Draw(&g);
            board->DrawOverlayPostAnnounce(&g, 0);
        }
    }
    EXPECT_TRUE(sawScroll);
    // The mine's dirt shows under the tiles of the lowest row.
    Piece* tile = nullptr;
    for (int col = 0; col < 8 && tile == nullptr; ++col)
        if (goal.IsTileAt(7, col)) tile = board->mGrid[7][col];
    ASSERT_NE(tile, nullptr);
    std::fill(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight(), 0xFF000000u);
    image.BitsChanged();
    Graphics g(&image);
    goal.DrawGameElements(&g);
    const int h = app->mHeight;
    EXPECT_NE(At((board->GetBoardX() + tile->mCol * 128 + 10) * h / 1200, (board->GetBoardY() + 7 * 128 + 10) * h / 1200), 0u);
}

// The test font, keeping the texts it wrote.
class WrittenFont : public TestFont {
public:
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>& clip) override {
        written.push_back(text);
        TestFont::DrawString(g, x, y, text, color, clip);
    }
    Font* Duplicate() override { return new WrittenFont(*this); }
    std::vector<std::wstring> written;
};

TEST_F(DigDrawTest, TheLineTextsShowWhileTheirCurvesLast) {
    WrittenFont font;
    FONT_HUGE = &font;
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    DigGoal& goal = dynamic_cast<DigGoal&>(*board->mQuestGoal);
    Graphics g(&image);
    goal.mTick = 100;
    goal.StartDigLineEffect(true);
    EXPECT_TRUE(goal.mButtonsDisabled);
    goal.mTick = 150;
    goal.DrawDigBarAnim(&g, true);
    ASSERT_FALSE(font.written.empty());
    EXPECT_EQ(font.written.back(), L"ALL CLEAR");
    font.written.clear();
    goal.mTick = 100 + 100000; // long past the end of its alpha curve
    goal.DrawDigBarAnim(&g, true);
    EXPECT_TRUE(font.written.empty());
    FONT_HUGE = nullptr;
}

} // namespace
} // namespace gametest
