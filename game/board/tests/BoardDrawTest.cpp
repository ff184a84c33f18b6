#include <cmath>
#include <tuple>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SharedImage.h"
#include "game/board/Background.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/Hyperspace.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

constexpr uint32_t kPlainGemArgb[7] = {0xFFFF0000, 0xFFFFFFFF, 0xFF00FF00, 0xFFFFFF00, 0xFF800080, 0xFFFF8000, 0xFF0000FF};
constexpr uint32_t kSelectorArgb = 0xFFFF00FF;

// Channels within two steps: blending rounds differently by one or two.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>(actual >> shift & 0xFF), e = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - e) > 2)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// The field drawn on a memory image of 800 x 480 (the whole board fits) with
// images made here: a flat colour per gem colour for the still gems, turn
// cels of other colours, shadows and the selection frame.
class BoardDrawTest : public GameAppTest {
protected:
    BoardDrawTest() {
        image.Create(800, 480);
        app->mHeight = 480;
        board = std::make_unique<SeededBoard>(1);
        LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
        board->mVisible = true; // the shown panel
        board->mCurve.SetConstant(1);
        board->mCheckerColor1 = Color(255, 0, 0, 255);
        board->mCheckerColor2 = Color(0, 0, 255, 255);
        const int cell = 128 * 480 / 1200;
        for (int color = 0; color < 7; ++color)
            app->mPreScaledGems[color][7] = BindOwned(widgettest::SolidImage(cell, cell, kPlainGemArgb[color]));
        BindImage(IMAGE_SELECTOR, widgettest::SolidImage(cell, cell, kSelectorArgb));
    }
    ~BoardDrawTest() override { board.reset(); }

    void Clear() {
        std::fill(image.GetBits(), image.GetBits() + 800 * 480, 0xFF000000u);
        image.BitsChanged();
    }
    void DrawField() {
        Clear();
        Graphics g(&image);
        board->DrawCheckboard(&g);
        board->DrawGameElements(&g);
    }
    // The pixel a few pixels into cell (row, col), or at its centre.
    uint32_t At(int row, int col, int inset = -1) {
        const int x = (board->GetBoardX() + col * 128) * 480 / 1200, y = (board->GetBoardY() + row * 128) * 480 / 1200;
        const int d = inset < 0 ? 25 : inset;
        return image.GetBits()[(y + d) * 800 + x + d];
    }
    uint32_t Gem(int row, int col) { return kPlainGemArgb[board->mGrid[row][col]->mColor]; }
    // Turn cels of one colour: cel k of n filled with colours[k].
    void BindTurnCels(Image*& global, std::vector<uint32_t> colours) {
        const int cell = 128 * 480 / 1200, n = static_cast<int>(colours.size());
        auto strip = widgettest::SolidImage(cell * n, cell, 0);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell * n; ++x) strip->GetBits()[y * cell * n + x] = colours[x / cell];
        strip->mCelCols = n;
        strip->BitsChanged();
        BindImage(global, std::move(strip));
    }

    MemoryImage image;
    std::unique_ptr<SeededBoard> board;
};

TEST_F(BoardDrawTest, CheckerboardCellsTakeTheirColoursAtBoardAlpha) {
    DrawField();
    board->mAppLostFocus = true; // no gems over the cells
    for (float alpha : {1.0f, 0.5f}) {
        board->mBoardAlpha.SetConstant(alpha);
        DrawField();
        const int level = static_cast<int>(255 * alpha);
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                EXPECT_TRUE(Near(At(row, col, 2), (row + col) % 2 == 0 ? widgettest::Argb(level, 0, 0)
                                                                        : widgettest::Argb(0, 0, level)))
                    << row << "," << col << " at " << alpha;
    }
    // Blazing Speed turns the cells orange.
    board->mBoardAlpha.SetConstant(1);
    board->mBlazingSpeedPct = 1;
    DrawField();
    const float s = std::sin(60.0f);
    const auto blend = [](float c) { return static_cast<int>(c * 200 / 255); };
    EXPECT_TRUE(Near(At(0, 0, 2), widgettest::Argb(blend(180), blend(100 + 14 * s), blend(48 + 8 * s))));
    EXPECT_TRUE(Near(At(0, 1, 2), widgettest::Argb(blend(160), blend(90 + 12 * s), blend(40 + 7 * s))));
}

TEST_F(BoardDrawTest, GemsBySelectionTurnAndShadow) {
    DrawField();
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) EXPECT_TRUE(Near(At(row, col), Gem(row, col))) << row << "," << col;

    // A turning gem shows its turn cel; a gem of a colour without a gem
    // image shows its shadow; the selected one its frame.
    Piece* turning = board->mGrid[2][2];
    turning->mRotPct = 0.5f;
    std::vector<uint32_t> cels{0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040};
    BindTurnCels(*kGemImageGlobals[turning->mColor], cels);
    Piece* shadowed = board->mGrid[3][3];
    ASSERT_NE(shadowed->mColor, turning->mColor);
    shadowed->mRotPct = 0.25f;
    BindTurnCels(*kShadowImageGlobals[shadowed->mColor], {0xFF0A0B0C, 0xFF0D0E0F, 0xFF111213, 0xFF141516});
    if (IMAGE_RAZE_RED == nullptr) BindTurnCels(IMAGE_RAZE_RED, cels); // gives the shadow's cel count
    Piece* selected = board->mGrid[4][4];
    selected->mSelected = true;
    selected->mSelectorAlpha.SetConstant(1);
    DrawField();
    EXPECT_TRUE(Near(At(2, 2), cels[2]));
    EXPECT_TRUE(Near(At(3, 3), 0xFF0D0E0F));
    EXPECT_TRUE(Near(At(4, 4), kSelectorArgb));
}

TEST_F(BoardDrawTest, SkippedPiecesAndASwapDrawnOnce) {
    // Translucent gems show how often a piece was drawn.
    const int cell = 128 * 480 / 1200;
    for (int color = 0; color < 7; ++color)
        app->mPreScaledGems[color][7] = BindOwned(widgettest::SolidImage(cell, cell, 0x80FFFFFF));
    Piece* moving = board->mGrid[5][5];
    Piece* partner = board->mGrid[5][6];
    SwapData swap;
    swap.mPiece1 = moving;
    swap.mPiece2 = partner;
    swap.mSwapCurve.SetConstant(0);
    swap.mScaleCurve.SetConstant(0);
    board->mSwapData.push_back(swap);
    board->mGrid[1][1]->mAlpha.SetConstant(0.005f);
    DrawField();
    EXPECT_EQ(At(5, 5), At(5, 7)); // the swap's piece, drawn once like a plain one on a red cell
    EXPECT_EQ(At(5, 6), At(4, 7));
    EXPECT_NE(At(0, 0), widgettest::Argb(255, 0, 0));
    EXPECT_TRUE(Near(At(1, 1), widgettest::Argb(255, 0, 0))); // under 0.01 alpha: the cell only

    // With the focus lost the gems are hidden, also the swap's.
    board->mAppLostFocus = true;
    DrawField();
    EXPECT_TRUE(Near(At(5, 5), widgettest::Argb(255, 0, 0)));
    EXPECT_TRUE(Near(At(0, 0), widgettest::Argb(255, 0, 0)));
}

// A gem swapped into a cell emptied among falling gems arrives there before
// the gem above falls in: that one used to be pushed into the moving gem's
// own cell, where the picture showed no gem while it lay drawn over its old
// column, and nothing ever filled the cell.
TEST_F(BoardDrawTest, AGemSwappedIntoAnEmptyCellLandsThereAndEveryGemIsDrawnOnItsCell) {
    LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, "rr.rwgyr"});
    Piece* moving = board->mGrid[7][3];
    ASSERT_TRUE(board->QueueSwap(moving, 7, 2, false, true, false));
    RunUntilStill(*board);
    EXPECT_EQ(board->mGameStats[15], 1) << "the swap was made";
    EXPECT_EQ(board->CellsNotWhole(), "");
    DrawField();
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (board->mGrid[row][col] != nullptr && board->mGrid[row][col]->mFlags == 0) {
                EXPECT_TRUE(Near(At(row, col), Gem(row, col))) << row << "," << col;
            }
}

TEST_F(BoardDrawTest, TheKeyCursorAndABoardAtAlphaZero) {
    board->mCursorCol = 2;
    board->mCursorRow = 6;
    DrawField();
    EXPECT_TRUE(Near(At(6, 2), kSelectorArgb));
    EXPECT_TRUE(Near(At(6, 3), Gem(6, 3)));

    board->mBoardAlpha.SetConstant(0);
    Clear();
    Graphics g(&image);
    board->Resize(0, 0, 800, 480);
    ModalFlags flags;
    flags.mUnderFlags = WIDGET_FLAG_DRAW;
    board->DrawAll(&flags, &g);
    for (int i = 0; i < 800 * 480; i += 97) ASSERT_EQ(image.GetBits()[i], 0xFF000000u) << i;
    board->mBoardAlpha.SetConstant(1);
    board->DrawAll(&flags, &g);
    EXPECT_TRUE(Near(At(0, 0, 2), widgettest::Argb(255, 0, 0)));
}

// The field slides right after the game (by up to 1260 units), or by the
// transition's slide while that curve is not 0.
TEST_F(BoardDrawTest, TheFieldSlides) {
    board->mAppLostFocus = true; // the cells only
    const int left = board->GetBoardX() * 480 / 1200, top = board->GetBoardY() * 480 / 1200;
    const auto pixel = [this](int x, int y) { return image.GetBits()[y * 800 + x]; };
    board->mSlideOutPct.SetConstant(0.5f);
    DrawField();
    const int shift = static_cast<int>(0.5f * 1260.0f * 480.0f / 1200.0f);
    EXPECT_TRUE(Near(pixel(left + shift + 2, top + 2), widgettest::Argb(255, 0, 0)));
    EXPECT_EQ(pixel(left + 2, top + 2), 0xFF000000u);
    board->mTransitionSlideCurve.SetConstant(1);
    board->mTransitionSlideDistance = 100;
    DrawField();
    EXPECT_TRUE(Near(pixel(left + 102, top + 2), widgettest::Argb(255, 0, 0)));
    EXPECT_EQ(pixel(left + 2, top + 2), 0xFF000000u);
}

// A gem falling in from above shows only below the field's top edge, never
// over the frame above it.
TEST_F(BoardDrawTest, AGemFallingInIsClippedUnderTheTopFramesRim) {
    Piece* falling = board->mGrid[0][2];
    falling->mY = -64;    // half above the field
    falling->mColor = 2;  // green, over the red of its cell of the checkerboard
    DrawField();
    const int x = (board->GetBoardX() + 2 * 128 + 64) * 480 / 1200, top = board->GetBoardY() * 480 / 1200;
    const int rim = top + BOARD_FRAME_OVERLAP_Y; // the rim lies over the field's edge
    EXPECT_EQ(rim, board->GetFieldInsideRims().y);
    const auto pixel = [this](int px, int py) { return image.GetBits()[py * 800 + px]; };
    EXPECT_EQ(pixel(x, top - 3), 0xFF000000u);
    EXPECT_TRUE(Near(pixel(x, rim - 2), 0xFFFF0000u)) << "the field under the rim shows no gem";
    EXPECT_TRUE(Near(pixel(x, rim + 2), Gem(0, 2)));
}

// The frame pieces: the bar frame on top while a bar shows there, the
// separator below; the transition moves both right and opens them apart
// (a negative split here brings the top one down into view).
TEST_F(BoardDrawTest, TheFramesOpenByTheTransitionOffsetsAndCloseRoundTheField) {
    // Two frames as tall as the field, one over the other at rest; the
    // transition moves the top one up and the bottom one down by the split.
    const int height = boardapp::ScreenHeight();
    const int middle = static_cast<int>((board->GetBoardY() + 512) * height / 1200);
    const int top = boardapp::ImagePixelsY(IMAGE_INGAMEUI_PROGRESS_BAR_FRAME_ID) + BOARD_OFFSET_Y;
    ASSERT_EQ(boardapp::ImagePixelsY(IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME_ID) + BOARD_OFFSET_Y, top);
    const int tall = 2 * (middle - top);
    ASSERT_GT(tall, 80);
    ASSERT_LT(top + tall, 480);
    BindImage(IMAGE_INGAMEUI_PROGRESS_BAR_FRAME, widgettest::SolidImage(40, tall, 0xFF00FF00));
    BindImage(IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME, widgettest::SolidImage(40, tall, 0xFF00FFFF));
    const auto pixel = [this](int x, int y) { return image.GetBits()[y * 800 + x]; };
    board->mFrameOffsetX = 30;
    board->mFrameSplitY = 20;
    Clear();
    Graphics g(&image);
    board->DrawFrame(&g);
    const int x = boardapp::ImagePixelsX(IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME_ID) + 30;
    // The bottom frame's top edge, moved down, and the top frame's bottom
    // edge, moved up: each frame shows only the half that faces the other.
    EXPECT_TRUE(Near(pixel(x + 1, top + 20 + 1), 0xFF00FFFFu));
    EXPECT_EQ(pixel(x + 1, top + 20 - 2), 0xFF000000u);
    EXPECT_TRUE(Near(pixel(x + 1, top - 20 + tall - 2), 0xFF00FF00u));
    EXPECT_EQ(pixel(x + 1, top - 20 + tall + 1), 0xFF000000u);
    EXPECT_EQ(pixel(x - 1, top + 20 + 1), 0xFF000000u);
    // At rest both are drawn whole.
    board->mFrameSplitY = 0;
    Clear();
    board->DrawFrame(&g);
    EXPECT_TRUE(Near(pixel(x + 1, top + 1), 0xFF00FFFFu));
    EXPECT_TRUE(Near(pixel(x + 1, top + tall - 2), 0xFF00FFFFu));
}

// A flattened board shows its picture from the time of flattening, also
// once the board has changed, and nothing at alpha 0; without the picture
// it draws itself again.
TEST_F(BoardDrawTest, AFlattenedBoardShowsItsPicture) {
    app->mWidth = 800;
    board->Resize(0, 0, 800, 480);
    manager()->AddWidget(board.get());
    board->Flatten();
    ASSERT_NE(board->mFlattenedImage, nullptr);
    EXPECT_FALSE(board->mFlattening);
    board->mCheckerColor1 = Color(0, 255, 0, 255);
    ModalFlags flags;
    flags.mUnderFlags = WIDGET_FLAG_DRAW;
    const auto drawAll = [&] {
        Clear();
        Graphics g(&image);
        board->DrawAll(&flags, &g);
    };
    drawAll();
    EXPECT_TRUE(Near(At(0, 0, 2), widgettest::Argb(255, 0, 0)));
    board->mBoardAlpha.SetConstant(0);
    drawAll();
    EXPECT_EQ(At(0, 0, 2), 0xFF000000u);
    board->mBoardAlpha.SetConstant(1);
    board->mFlattenedImage = nullptr;
    drawAll();
    EXPECT_TRUE(Near(At(0, 0, 2), widgettest::Argb(0, 255, 0)));
    manager()->RemoveWidget(board.get());
}

// Taken out of the widget tree, the board takes its own scene out with it
// (keeping it) and stops the graphics recorder.
TEST_F(BoardDrawTest, RemovalTakesTheSceneOutAndStopsTheRecorder) {
    manager()->AddWidget(board.get());
    board->SetupBackground(1);
    ASSERT_NE(board->mBackground, nullptr);
    ASSERT_EQ(board->mBackground->mParent, manager());
    gGR->mRecording = true;
    gGR->mSkipDrawing = true;
    manager()->RemoveWidget(board.get());
    ASSERT_NE(board->mBackground, nullptr);
    EXPECT_EQ(board->mBackground->mParent, nullptr);
    EXPECT_FALSE(gGR->mRecording);
    EXPECT_FALSE(gGR->mSkipDrawing);
}

// The wipe shows its image below the wipe's edge only, and nothing once the
// shared target holds another picture.
TEST_F(BoardDrawTest, TheWipeRevealsFromTheTop) {
    app->mWidth = 800;
    SharedRenderTarget target;
    Image* picture = target.Lock(800, 480, 0, "test");
    ASSERT_NE(picture, nullptr);
    {
        Graphics g(picture);
        g.SetColor(Color(0, 255, 0));
        g.FillRect(0, 0, 800, 480);
    }
    target.Unlock();
    board->mWipeImage = picture;
    board->mWipePct.SetConstant(0.5f);
    board->mCurve.SetConstant(1);
    Clear();
    {
        Graphics g(&image);
        board->DrawOverlayPostAnnounce(&g, 1);
    }
    EXPECT_EQ(image.GetBits()[100 * 800 + 400], 0xFF000000u);
    EXPECT_TRUE(Near(image.GetBits()[300 * 800 + 400], widgettest::Argb(0, 255, 0)));
    board->mWipeImage = images.empty() ? nullptr : images.front().get(); // not the shared target's picture
    Clear();
    {
        Graphics g(&image);
        board->DrawOverlayPostAnnounce(&g, 1);
    }
    EXPECT_EQ(image.GetBits()[300 * 800 + 400], 0xFF000000u);
    board->mWipeImage = nullptr;
}

// A lightning storm darkens the whole screen, whatever the board widget's own
// place and size.
TEST_F(BoardDrawTest, TheStormsDarkeningCoversTheScreen) {
    app->mWidth = 800;
    board->Resize(300, 120, 40, 30); // drawn translated to its place, as the widget tree does
    board->mLightningDarken = 1;
    std::fill(image.GetBits(), image.GetBits() + 800 * 480, 0xFFFFFFFFu);
    image.BitsChanged();
    {
        Graphics g(&image);
        g.Translate(board->mX, board->mY);
        board->DrawOverlayPreAnnounce(&g, 1);
    }
    const uint32_t darkened = widgettest::Argb(127, 127, 127);
    for (int at : {0, 799, 479 * 800, 479 * 800 + 799, 200 * 800 + 100})
        EXPECT_TRUE(Near(image.GetBits()[at], darkened)) << at;
}

// While a level transition runs, the gems take its piece alpha.
TEST_F(BoardDrawTest, GemsTakeTheTransitionsPieceAlpha) {
    class FadedTransition : public Hyperspace {
    public:
        explicit FadedTransition(Board* board) : Hyperspace(board) {}
        float GetPieceAlpha() override { return 0; }
        bool IsUsing3DTransition() override { return false; }
        void SetBGImage(SharedImageRef) override {}
    } transition(board.get());
    DrawField();
    EXPECT_TRUE(Near(At(2, 2), Gem(2, 2)));
    board->mHyperspace = &transition;
    DrawField();
    EXPECT_TRUE(Near(At(2, 2), widgettest::Argb(255, 0, 0))); // the cell only
    board->mHyperspace = nullptr;
}

} // namespace
} // namespace gametest
