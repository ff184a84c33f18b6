#include <gtest/gtest.h>

#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/menus/DigGoalEndLevelDialog.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/tests/ModeDrawKit.h"
#include "game/services/Qv3ParallaxController.h"

namespace gametest {
namespace {

using DigDrawTest = ModeDrawTest<>;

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

// The bar's flash lights the share the level has reached, over the fill.
TEST_F(DigDrawTest, TheBarFlashLightsTheLevelsShare) {
    BindImage(IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_BACK, widgettest::SolidImage(300, 30, 0xFF000000u));
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90 TargetCount=400", 3, true, 1);
    ASSERT_GT(board->GetLevelPoints(), 0);
    board->mLevelPointsTotal = board->GetLevelPoints() / 4;
    board->mCountdownBarPct = 0.75f;
    board->mBoardAlpha.SetConstant(1);
    const TRect<int> bar = board->GetCountdownBarRect(); // no timer image: not moved left
    const int y = bar.y + BOARD_OFFSET_Y + bar.height / 2;
    const int flashEnd = bar.x + static_cast<int>(board->GetLevelPct() * static_cast<float>(bar.width));
    const struct {
        float flash;
        uint32_t lit;
    } cases[] = {{1.0f, 0xF0FFC8u}, {0.0f, 0x402008u}};
    for (const auto& c : cases) {
        board->mBarFlash.SetConstant(c.flash);
        Clear();
        Graphics g(&image);
        board->DrawCountdownBar(&g);
        EXPECT_EQ(At(bar.x + 1, y), c.lit) << c.flash;
        EXPECT_EQ(At(flashEnd - 1, y), c.lit) << c.flash;
        EXPECT_EQ(At(flashEnd + 1, y), 0x402008u) << c.flash; // the fill past the level's share
    }
}

// The bar's sparks are drawn clipped to the fill, only while the board is
// fully shown, and the effect's transform is left as it was.
TEST_F(DigDrawTest, TheBarSparksShowInsideTheFillAtFullAlphaOnly) {
    BindImage(IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_BACK, widgettest::SolidImage(300, 30, 0xFF000000u));
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    board->mCountdownBarEffect = LoadSparks([](PIEffectFile&) {});
    PIEffect& effect = *board->mCountdownBarEffect;
    for (int i = 0; i < 20; ++i) effect.Update();
    board->mCountdownBarPct = 0.5f;
    const TRect<int> bar = board->GetCountdownBarRect();
    const int fillEnd = bar.x + bar.width / 2 + board->mBarFillOffset;
    const int y = bar.y + BOARD_OFFSET_Y + bar.height / 2;
    // The sparks straddle the fill's end (the software device keeps the effect's own place).
    ViloMatrix3 place = IdentityMatrix3();
    place.m[0][2] = static_cast<float>(fillEnd - 32);
    place.m[1][2] = static_cast<float>(y - 32);
    effect.mEffectTransform = place;
    board->mBoardAlpha.SetConstant(1);
    board->mCurve.SetConstant(1);
    const auto red = [&](int x) { return (At(x, y) >> 16) > 0xC0 && (At(x, y) & 0xFFFFu) < 0x4040u; };
    Graphics g(&image);
    board->DrawCountdownBar(&g);
    EXPECT_TRUE(red(fillEnd - 2));
    EXPECT_EQ(At(fillEnd + 2, y), 0u); // clipped to the fill
    EXPECT_EQ(effect.mEffectTransform.m[0][2], place.m[0][2]);
    board->mCurve.SetConstant(0.9f); // the panel fading in
    Clear();
    board->DrawCountdownBar(&g);
    EXPECT_EQ(At(fillEnd - 2, y), 0x402008u); // only the fill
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

// An artifact lies in its dirt (underlay) unless the group is drawn bare,
// and a fading board fades its tiles with it.
TEST_F(DigDrawTest, ArtifactsDrawBareOnAskAndTilesFadeWithTheBoard) {
    BindImage(IMAGE_QUEST_DIG_DIRT_UNDERLAY1, widgettest::SolidImage(128, 128, 0xFFFF0000u));
    BindImage(IMAGE_QUEST_DIG_GLOW, widgettest::SolidImage(20, 20, 0xFF00FF00u)); // the artifact's picture
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    DigGoal& goal = dynamic_cast<DigGoal&>(*board->mQuestGoal);
    RunUntilStill(*board);
    DigGoal::ArtifactData crown;
    crown.mImageId = IMAGE_QUEST_DIG_GLOW_ID;
    crown.mUnderlayId = IMAGE_QUEST_DIG_DIRT_UNDERLAY1_ID;
    goal.mArtifacts = {crown};
    Piece* piece = board->mGrid[1][2];
    piece->SetFlag(Piece::DIG_TILE);
    goal.GetTile(piece->mId).SetAs(DigGoal::DigPiece_Artifact, 0, piece, &goal);
    goal.MakeDigPiece(piece);
    const int h = app->mHeight;
    const int x = static_cast<int>(piece->GetScreenX()) * h / 1200 + 2;
    const int y = static_cast<int>(piece->GetScreenY()) * h / 1200 + 2;
    const struct {
        float alpha;
        bool bare;
        int red;
    } cases[] = {{1, false, 255}, {1, true, 0}, {0.5f, false, 127}, {0, false, 0}};
    for (const auto& c : cases) {
        Clear();
        board->mBoardAlpha.SetConstant(c.alpha);
        Graphics g(&image);
        goal.DrawPieces(&g, &piece, 1, c.bare);
        EXPECT_NEAR(static_cast<int>(At(x, y) >> 16), c.red, 2) << c.alpha << " " << c.bare;
    }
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
    Clear();
    Graphics g(&image);
    goal.DrawGameElements(&g);
    const int h = app->mHeight;
    EXPECT_NE(At((board->GetBoardX() + tile->mCol * 128 + 10) * h / 1200, (board->GetBoardY() + 7 * 128 + 10) * h / 1200), 0u);
}

TEST_F(DigDrawTest, TheLineTextsShowWhileTheirCurvesLast) {
    BindWrittenFont(FONT_HUGE);
    WrittenFont& font = written;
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
}

// The line texts' faces cycle: "ALL CLEAR" through the hues of its colour
// curve (wrapping past a full turn), "CLEARED!" through the pixels of the
// text-cycle image, row by row, at the fraction of its curve's value.
TEST_F(DigDrawTest, TheLineTextFacesCycleTheirColours) {
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    DigGoal& goal = dynamic_cast<DigGoal&>(*board->mQuestGoal);
    const auto same = [](const Color& a, const Color& b) {
        return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
    };
    EXPECT_TRUE(same(goal.GetLineTextTint(false, 10), Color(255, 255, 255, 200))); // no cycle image
    auto cycle = std::make_unique<MemoryImage>();
    cycle->Create(1, 4);
    const uint32_t colours[4] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    std::copy(std::begin(colours), std::end(colours), cycle->GetBits());
    BindImage(IMAGE_DIAMOND_MINE_TEXT_CYCLE, std::move(cycle));
    const struct {
        float value;
        Color face;
    } cleared[] = {{2.5f, Color(0x70, 0x80, 0x90, 200)}, {0.99f, Color(0xA0, 0xB0, 0xC0, 200)},
                   {0.0f, Color(0x10, 0x20, 0x30, 200)}};
    for (const auto& c : cleared) {
        goal.mLineTextColorCurves[0].SetConstant(c.value);
        EXPECT_TRUE(same(goal.GetLineTextTint(false, 10), c.face)) << c.value;
    }
    goal.mLineTextColorCurves[1].SetConstant(0); // hue 0 at saturation 250, lightness 110
    EXPECT_TRUE(same(goal.GetLineTextTint(true, 10), Color(217, 3, 3, 200)));
    goal.mLineTextColorCurves[1].SetConstant(256);
    EXPECT_TRUE(same(goal.GetLineTextTint(true, 10), Color(217, 3, 3, 200)));
}

// The grass of the top-edge tiles lies over every tile's dirt: the grass of a
// tile overhanging the tile below it is not covered by that tile's dirt.
TEST_F(DigDrawTest, TheGrassLiesOverTheDirtOfTheTilesBelow) {
    BindImage(IMAGE_QUEST_DIG_BOARD_CENTER_FULL, widgettest::SolidImage(60, 60, 0xFF0000FFu));
    BindImage(IMAGE_QUEST_DIG_BOARD_GRASS, widgettest::SolidImage(200, 200, 0xFFFF0000u));
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    DigGoal& goal = dynamic_cast<DigGoal&>(*board->mQuestGoal);
    RunUntilStill(*board);
    board->mBoardAlpha.SetConstant(1);
    for (int row : {4, 5}) {
        Piece* piece = board->mGrid[row][2];
        piece->SetFlag(Piece::DIG_TILE);
        goal.GetTile(piece->mId).SetAs(DigGoal::DigPiece_Block, 1, piece, &goal);
        goal.GetTile(piece->mId).mTopEdge = row == 4;
    }
    // A pixel of the lower tile's dirt that the upper tile's grass covers.
    const int h = app->mHeight;
    const auto cell = [&](int row, int id) {
        return std::pair{(board->GetBoardX() + 2 * 128) * h / 1200 + boardapp::ImagePixelsX(id) -
                             boardapp::ImagePixelsX(IMAGE_QUEST_DIG_BOARD_CENTER_FULL_ID),
                         (board->GetBoardY() + row * 128) * h / 1200 + boardapp::ImagePixelsY(id) -
                             boardapp::ImagePixelsY(IMAGE_QUEST_DIG_BOARD_CENTER_FULL_ID)};
    };
    const auto [dirtX, dirtY] = cell(5, IMAGE_QUEST_DIG_BOARD_CENTER_FULL_ID);
    const auto [grassX, grassY] = cell(4, IMAGE_QUEST_DIG_BOARD_GRASS_ID);
    const int x = dirtX + 5, y = dirtY + 5;
    ASSERT_TRUE(x >= grassX && x < grassX + 200 && y >= grassY && y < grassY + 200);
    Graphics g(&image);
    goal.DrawGameElements(&g);
    EXPECT_GE(At(x, y) >> 16, 0xF0u); // the grass's red, within the colour multiply's rounding
    EXPECT_EQ(At(x, y) & 0xFFu, 0u);  // none of the dirt's blue
}

// The end-level dialog counts the money up with the base count-up (60
// updates) and writes each statistics line once, in its labelled frame.
TEST_F(DigDrawTest, TheEndLevelDialogCountsTheMoneyUp) {
    BindWrittenFont(FONT_HUGE);
    BindWrittenFont(FONT_DIALOG);
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    board->mPoints = 1234;
    auto* dialog = new DigGoalEndLevelDialog(board.get());
    app->AddDialog(EndLevelDialog::kDialogId, dialog);
    const auto draw = [&] {
        written.written.clear();
        Graphics g(&image);
        dialog->Draw(&g);
    };
    draw();
    EXPECT_EQ(written.Count(L"$0"), 3); // the money so far, the best move and the best treasure
    EXPECT_EQ(written.Count(L"Max Depth"), 1);
    EXPECT_EQ(written.Count(L"(No Treasures)"), 1);
    for (int i = 0; i < 60; ++i) dialog->Update();
    draw();
    EXPECT_EQ(written.Count(L"$1,234"), 1);
    app->KillDialog(EndLevelDialog::kDialogId);
}

// The mine panel narrower than the screen is stretched to reach the board's
// left edge (in the logical area's scale), and 10% more with the parallax.
TEST_F(DigDrawTest, TheMinePanelReachesTheBoardAndWidensWithTheParallax) {
    BindImage(IMAGE_INGAMEUI_DIAMOND_MINE_BACKGROUND, widgettest::SolidImage(400, 50, 0xFFFF0000u));
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    const int y = boardapp::ImagePixelsY(IMAGE_INGAMEUI_DIAMOND_MINE_BACKGROUND_ID) + 25;
    ASSERT_GE(y, 0);
    ASSERT_LT(y, app->mHeight);
    app->mParallaxController.reset();
    const auto panelWidth = [&] {
        Clear();
        Graphics g(&image);
        board->DrawScoreWidget(&g);
        int width = 0;
        for (int x = 0; x < app->mWidth; ++x) width += (At(x, y) >> 16) >= 0x80;
        return width;
    };
    // The logical area is 1024 x 768 on the 640 x 480 screen: a fit of 0.625.
    const double reach = (DIG_BOARD_X * app->mHeight / 1200) / 0.625;
    EXPECT_NEAR(panelWidth(), reach, 1.5);
    app->mParallaxController = std::make_unique<Qv3ParallaxController>(51, 38);
    EXPECT_NEAR(panelWidth(), reach + 40, 1.5);
    app->mParallaxController.reset();
}

// The black backing fills the logical area centred on the screen, 10% larger
// in the modes whose boards slide over a bigger picture.
TEST_F(DigDrawTest, TheBackingCoversTheLogicalAreaScaledByMode) {
    auto board = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    const int width = app->mWidth, height = app->mHeight, artRes = app->mArtRes;
    app->mArtRes = 300; // a logical area of 400 x 300 on the 640 x 480 screen
    const struct {
        int mode, left;
    } cases[] = {{2, 120}, {0, 100}};
    for (const auto& c : cases) {
        app->mGameMode = c.mode;
        std::fill(image.GetBits(), image.GetBits() + width * height, 0xFFFFFFFFu);
        image.BitsChanged();
        Graphics g(&image);
        board->DrawBacking(&g);
        EXPECT_EQ(At(c.left + 2, height / 2 - 100), 0u) << c.mode;      // inside the backing
        EXPECT_EQ(At(c.left - 2, height / 2 - 100), 0xFFFFFFu) << c.mode; // outside it
    }
    app->mArtRes = artRes;
}

} // namespace
} // namespace gametest
