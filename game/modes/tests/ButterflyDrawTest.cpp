/*
 * Checks what the Butterflies mode puts on the screen by drawing into an image in memory and
 * reading pixels back, or by comparing computed rectangles and button positions. Tests fill the
 * image with black, replace artwork with plain colours, draw one part of the board and look at
 * chosen pixels. The remaining tests check the layout and the dialog through their fields.
 * Positions are scaled from a layout 1200 units high, so the expected values follow the height of
 * the app.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/ButterflyEndLevelDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/modes/tests/ButterflyKit.h"
#include "game/modes/tests/ParticleKit.h"

namespace gametest {
namespace {

// Gives each test a black canvas of the app's size, on top of what the Butterflies fixture sets
// up.
class ButterflyDrawTest : public ButterflyTest {
protected:
    ButterflyDrawTest() {
        image.Create(app->mWidth, app->mHeight);
        Fill(0xFF000000u);
    }
    void Fill(uint32_t argb) {
        std::fill(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight(), argb);
        // The pixels were written directly, so the image has to be told, or a copy kept by the
        // drawing code could be out of date.
        image.BitsChanged();
    }
    // Alpha is cut off here, and Red relies on that: it shifts without a mask, so a value with
    // alpha would come out far above 255.
    uint32_t At(int x, int y) { return image.GetBits()[y * image.GetWidth() + x] & 0xFFFFFFu; }
    static int Red(uint32_t rgb) { return static_cast<int>(rgb >> 16); }
    static int Green(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
    // Cuts off the fraction: at a height of 600, 51 units become 25 pixels.
    int Px(double units) { return static_cast<int>(units * app->mHeight / 1200); }

    MemoryImage image;
};

// An effect over the pieces that counts how often it is drawn.
class CountedEffect : public Effect {
public:
    explicit CountedEffect(int* draws) : Effect(TYPE_SELF_DRAWN), mDraws(draws) {}
    void Update() override {}
    void Draw(Graphics*) override { ++*mDraws; }
    // Points to the caller's number, so the test can read the count without holding on to the
    // effect.
    int* mDraws;
};

// The board's overlay (the effects over the pieces, the announcements, the
// goal's counter) is drawn once a frame, between the spider and the large
// spider.
TEST_F(ButterflyDrawTest, TheOverlayIsDrawnOnceAFrame) {
    auto board = StartButterflies();
    RunUntilStill(*board);
    int draws = 0;
    board->mPostFXManager->AddEffect(new CountedEffect(&draws));
    board->mPostFXManager->mAlpha = 1; // the layer fully shown
    Graphics g(&image);
    board->DrawOverlay(&g, 0);
    EXPECT_EQ(draws, 1);
}

TEST_F(ButterflyDrawTest, TheSpiderIsPlacedOverItsColumnAndItsDropOffset) {
    auto board = StartButterflies();
    const int h = app->mHeight;
    const struct {
        float col, offset;
    } cases[] = {{3.5f, 0}, {0, 70}, {7, -300}};
    for (const auto& c : cases) {
        board->mSpiderCol = c.col;
        board->mSpiderDropOffset = c.offset;
        board->PlaceSpiders();
        const TRect<int>& rect = board->GetSpiderRect();
        // A column is 128 units wide: 3.5 gives 448, less 48, so the spider starts 400 units right
        // of the board's edge before scaling.
        EXPECT_EQ(rect.x, (board->GetBoardX() - 48 + static_cast<int>(std::floor(c.col * 128))) * h / 1200) << c.col;
        // The 25 is added after scaling and is therefore in pixels. At a height of 1200 an offset
        // of 0 gives -425, and 70 gives -355. Negative results round down, not towards zero.
        EXPECT_EQ(rect.y, static_cast<int>(std::floor((c.offset - 450) * static_cast<float>(h) / 1200.0f + 25)))
            << c.offset;
    }
    EXPECT_EQ(board->GetBoardY(), BOARD_Y_BUTTERFLY);
}

TEST_F(ButterflyDrawTest, TheFramesGlowRedWhileAButterflySitsInTheTopRow) {
    // Both frames become plain white squares, so a red tint shows as a loss of green at their
    // middle, 20 pixels in. Red itself stays high in every case.
    BindImage(IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME, widgettest::SolidImage(40, 40, 0xFFFFFFFFu));
    BindImage(IMAGE_INGAMEUI_BUTTERFLIES_SCORE_WIDGET_CLASSIC, widgettest::SolidImage(40, 40, 0xFFFFFFFFu));
    auto board = StartButterflies();
    LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
    board->mBoardAlpha.SetConstant(1);
    board->mQuestUpdateCount = 10; // the pulse near its top: sin(1.5)
    const int frameX = Px(ImgXOfs(IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME_ID)) + 20;
    const int frameY = Px(ImgYOfs(IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME_ID)) + 20;
    const int scoreX = Px(ImgXOfs(IMAGE_INGAMEUI_BUTTERFLIES_SCORE_WIDGET_CLASSIC_ID)) + 20;
    const int scoreY = Px(ImgYOfs(IMAGE_INGAMEUI_BUTTERFLIES_SCORE_WIDGET_CLASSIC_ID)) + 20;
    const struct {
        bool butterflyOnTop, dying;
        bool red;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        ClearButterflies(*board);
        if (c.butterflyOnTop) MakeButterfly(*board, 0, 4, 3);
        board->mDeathSequence = c.dying;
        // Each case starts from black, so the tint of the case before cannot be left in the
        // sampled pixels.
        Fill(0xFF000000u);
        Graphics g(&image);
        board->DrawUI(&g);
        for (auto [x, y] : {std::pair{frameX, frameY}, {scoreX, scoreY}}) {
            const uint32_t pixel = At(x, y);
            EXPECT_GE(Red(pixel), 250) << c.butterflyOnTop << c.dying;
            if (c.red) EXPECT_LT(Green(pixel), 160) << x << "," << y;
            else EXPECT_GE(Green(pixel), 250) << x << "," << y;
        }
    }
    // The pulse's alpha: (sin(0.15 n) x 127 + 127) x 1.001, halved.
    MakeButterfly(*board, 0, 4, 3);
    board->mDeathSequence = false;
    // These are the middle, the top and the bottom of the pulse. For 0 the sine is 0 and 127.127
    // becomes 127, halved to 63. For 10 it is about 253, halved to 126. For 31 it is close to 0.
    for (int n : {0, 10, 31}) {
        board->mQuestUpdateCount = n;
        const int expected =
            static_cast<int>(static_cast<float>(std::sin(n * 0.15) * 127 + 127) * (1000.0f + 1.0f) / 1000.0f) / 2;
        EXPECT_NEAR(board->GetWarningGlowColor().mAlpha, expected, 1) << n;
        EXPECT_EQ(board->GetWarningGlowColor().mRed, 255);
    }
}

// The Freeze's ice storm is drawn over the board while the freeze lasts,
// emitting even after Ice Storm silenced the shared effect.
TEST_F(ButterflyDrawTest, AFreezeShowsTheIceStormWhileItLasts) {
    PIEffect storm;
    ASSERT_TRUE(LoadRedParticles(roots, storm));
    // The shared effect points to a local one here, so it is set back to null at the end, before
    // the local one is gone.
    PIEFFECT_ICE_STORMY = &storm;
    for (PILayer& layer : storm.mLayerVector)
        for (PIEmitterInstance& emitter : layer.mEmitterInstanceVector) emitter.mNumberScale = 0; // as Ice Storm left it
    auto board = StartButterflies();
    board->mBoardAlpha.SetConstant(1);
    auto draw = [&] {
        Fill(0xFF000000u);
        Graphics g(&image);
        board->DrawOverlay(&g, 0);
        return RedPixels(image);
    };
    EXPECT_EQ(draw(), 0); // no freeze, no storm
    board->UseTool();
    ASSERT_GE(board->mButterflyFreeze, 1);
    for (int i = 0; i < 20; ++i) board->Update();
    EXPECT_GT(storm.mParticleCount, 0);
    EXPECT_GT(draw(), 0);
    // The particles still exist at this point. Nothing may be drawn all the same, because the
    // freeze decides and not the particle count.
    board->mButterflyFreeze = 0; // the freeze is over
    EXPECT_EQ(draw(), 0);
    PIEFFECT_ICE_STORMY = nullptr;
}

TEST_F(ButterflyDrawTest, TheMainModesBoostButtonsSitBesideTheBoard) {
    auto board = StartButterflies();
    board->InitUI();
    board->RefreshUI();
    ASSERT_NE(board->mToolButton, nullptr);
    ASSERT_NE(board->mSuperToolButton, nullptr);
    // From a height of 1536 on, positions double: the tool button moves from 115 to 230. The
    // expected width does not take this factor.
    const int scale = app->mHeight >= 1536 ? 2 : 1;
    const struct {
        Qv3Button* button;
        int x;
    } buttons[] = {{board->mToolButton, 115}, {board->mSuperToolButton, 15}, {board->mHintButton, 215}};
    for (const auto& b : buttons) {
        // The hint button may be missing; the other two were checked above.
        if (b.button == nullptr) continue;
        EXPECT_EQ(b.button->mX, b.x * scale);
        EXPECT_EQ(b.button->mY, 520 * scale);
        EXPECT_EQ(b.button->mWidth, BOARD_UI_TOOL_WIDTH);
    }
    EXPECT_EQ(board->mUIKind, 1);
    EXPECT_EQ(StartButterflies(L"", false)->mUIKind, QuestBoard::kQuestLayout);
}

TEST_F(ButterflyDrawTest, TheEndLevelDialogIsTheButterfliesOne) {
    auto board = StartButterflies();
    board->mGameStats[28] = 12;
    board->mGameStats[29] = 3;
    board->DoEndLevelDialog();
    // The cast gives null for any other kind of dialog, so the check below covers both the type
    // and that a dialog is open.
    auto* dialog = dynamic_cast<ButterflyEndLevelDialog*>(app->GetDialog(EndLevelDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(board->mEndLevelDialog, dialog);
    EXPECT_EQ(dialog->mQuestName, board->GetQuestName());
    EXPECT_EQ(dialog->mGameStats[28], 12);
    EXPECT_EQ(dialog->mGameStats[29], 3);
}

} // namespace
} // namespace gametest
