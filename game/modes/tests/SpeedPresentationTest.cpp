// What the Lightning board shows beyond the bars: the frames and the timer
// with their dead and glowing looks, the warning tint over them, the bonus
// time riding with the big gem, the score, the tool buttons and the shake
// after death, read back from a software image.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/LightningBarFillEffect.h"
#include "game/board/ParticleEffect.h"
#include "game/board/Piece.h"
#include "game/board/TimeBonusEffect.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/lightning/SpeedCollectEffect.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/tests/ParticleKit.h"
#include "game/modes/tests/RecordingFont.h"
#include "game/ui/Qv3Button.h"

namespace gametest {
namespace {

class SpeedPresentationTest : public ModeTest {
protected:
    SpeedPresentationTest() : ModeTest(L"Bolt") {
        image.Create(app->mWidth, app->mHeight);
        Clear();
        board = std::make_unique<Seeded<SpeedBoard>>(3);
        StartGame(*board);
    }
    ~SpeedPresentationTest() override { board.reset(); }

    void Clear() {
        std::fill(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight(), 0xFF000000u);
        image.BitsChanged();
    }
    uint32_t At(int x, int y) { return image.GetBits()[y * image.GetWidth() + x] & 0xFFFFFFu; }
    // Whether a pixel is the colour, each channel within 2 (the board's alpha is a shade under 1).
    ::testing::AssertionResult Is(int x, int y, uint32_t rgb) {
        const uint32_t got = At(x, y);
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(rgb >> shift & 0xFF)) > 2)
                return ::testing::AssertionFailure() << std::hex << got << " is not " << rgb;
        return ::testing::AssertionSuccess();
    }
    // A layout value of the 768-high art in pixels of this screen.
    int Layout(int value) { return value * app->mHeight / 768; }
    // An image's authored place on this screen.
    TPoint<int> Place(int imageId) {
        return {static_cast<int>(ImgXOfs(imageId) * static_cast<float>(app->mHeight) / 1200),
                static_cast<int>(ImgYOfs(imageId) * static_cast<float>(app->mHeight) / 1200)};
    }
    // The timer's centre.
    TPoint<int> TimerCentre() {
        const TRect<int> bar = board->GetCountdownBarRect();
        return {board->GetTimeDrawX(), bar.y + bar.height / 2 - Layout(5) / 2};
    }

    MemoryImage image;
    std::unique_ptr<Seeded<SpeedBoard>> board;
};

// The board's panel draws its gems over the checkerboard: every cell shows
// the colour of the gem the board holds there.
TEST_F(SpeedPresentationTest, TheBoardIsDrawnWithTheGemsItHolds) {
    constexpr uint32_t kGemRgb[7] = {0xFF0000, 0xFFFFFF, 0x00FF00, 0xFFFF00, 0x800080, 0xFF8000, 0x0000FF};
    const int cell = Board::kCell * app->mHeight / 1200;
    for (int color = 0; color < 7; ++color)
        app->mPreScaledGems[color][7] = BindOwned(widgettest::SolidImage(cell, cell, 0xFF000000u | kGemRgb[color]));
    for (int i = 0; i < 200 && !board->IsBoardStill(); ++i) board->Update();
    ASSERT_TRUE(board->IsBoardStill());
    board->mVisible = true; // the shown panel, come in
    board->mCurve.SetConstant(1);
    Graphics g(&image);
    board->Draw(&g);
    int seen = 0;
    for (int row = 0; row < Board::kSize; ++row)
        for (int col = 0; col < Board::kSize; ++col) {
            const Piece* piece = board->mGrid[row][col];
            ASSERT_NE(piece, nullptr);
            const int x = (board->GetBoardX() + col * Board::kCell + Board::kCell / 2) * app->mHeight / 1200;
            const int y = (board->GetBoardY() + row * Board::kCell + Board::kCell / 2) * app->mHeight / 1200;
            if (x >= image.GetWidth()) continue; // the test screen is narrower than the board's layout
            EXPECT_TRUE(Is(x, y, kGemRgb[piece->mColor])) << row << "," << col;
            ++seen;
        }
    EXPECT_GE(seen, 5 * Board::kSize);
}

TEST_F(SpeedPresentationTest, FramesAndTimerTakeTheirDeadAndGlowingLooks) {
    BindImage(IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME, widgettest::SolidImage(10, 10, 0xFF00FFFFu));
    BindImage(IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME_DEAD, widgettest::SolidImage(10, 10, 0xFFFF00FFu));
    BindImage(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK, widgettest::SolidImage(300, 30, 0xFF202020u));
    BindImage(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME, widgettest::SolidImage(300, 30, 0xFFFF0000u));
    BindImage(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME_DEAD, widgettest::SolidImage(300, 30, 0xFF0000FFu));
    BindImage(IMAGE_INGAMEUI_LIGHTNING_TIMER, widgettest::SolidImage(12, 12, 0xFF00FF00u));
    BindImage(IMAGE_INGAMEUI_LIGHTNING_TIMER_GLOW, widgettest::SolidImage(12, 12, 0xFFFFFF00u));
    BindImage(IMAGE_INGAMEUI_LIGHTNING_TIMER_DEAD, widgettest::SolidImage(12, 12, 0xFF808080u));
    const TPoint<int> frame = Place(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME_ID);
    const TPoint<int> menu = Place(IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME_ID);
    LightningBarFillEffect bolt;
    struct Case {
        bool dead;
        float boltProgress; // negative: no bolt
        uint32_t frame, timer, menu;
    };
    const Case cases[] = {
        {false, -1, 0xFF0000u, 0x00FF00u, 0x00FFFFu},
        {false, 0.5f, 0xFF0000u, 0xFFFF00u, 0x00FFFFu}, // the bolt still runs: the timer glows
        {false, 1.0f, 0xFF0000u, 0x00FF00u, 0x00FFFFu},
        {true, 0.5f, 0x0000FFu, 0x808080u, 0xFF00FFu},
    };
    for (const Case& c : cases) {
        Clear();
        board->mDead = c.dead;
        bolt.mProgress = c.boltProgress;
        board->mBarFillEffect = c.boltProgress < 0 ? nullptr : &bolt;
        Graphics g(&image);
        board->DrawFrame(&g);
        EXPECT_TRUE(Is(frame.x + 2, frame.y + 2, c.frame)) << c.dead << " " << c.boltProgress;
        EXPECT_TRUE(Is(TimerCentre().x, TimerCentre().y, c.timer)) << c.dead << " " << c.boltProgress;
        Clear();
        board->DrawMenuWidget(&g);
        EXPECT_TRUE(Is(menu.x + 1, menu.y + 1, c.menu)) << c.dead;
    }
    board->mBarFillEffect = nullptr;
}

TEST_F(SpeedPresentationTest, TheWarningTintsTheFramesRedWithoutBonusSecondsAndYellowWithThem) {
    BindImage(IMAGE_INGAMEUI_LIGHTNING_BOARD_SEPARATOR_FRAME, widgettest::SolidImage(20, 20, 0xFFFFFFFFu));
    const TPoint<int> separator = Place(IMAGE_INGAMEUI_LIGHTNING_BOARD_SEPARATOR_FRAME_ID);
    board->mElapsedTicks = 250 + 5900; // a second left
    for (int bonus : {0, 5}) {
        Clear();
        board->mBonusSeconds = bonus;
        Graphics g(&image);
        board->DrawWarningHUD(&g);
        const uint32_t tinted = At(separator.x + 2, separator.y + 2);
        EXPECT_GT(tinted >> 16 & 0xFF, 0x40u) << bonus;
        EXPECT_EQ((tinted >> 8 & 0xFF) > 0x40, bonus > 0) << bonus; // green only in yellow
        EXPECT_EQ(tinted & 0xFF, 0u) << bonus;
    }
}

TEST_F(SpeedPresentationTest, TheBonusTimeRidesWithTheBigGem) {
    RecordingFont log;
    FONT_SUBHEADER = &log;
    const struct {
        float fill;
        const wchar_t* text;
    } cases[] = {{0, L"+0:00"}, {0.25f, L"+0:15"}, {0.5f, L"+0:30"}, {1, L"+1:00"}};
    const int column = board->GetUICenterX() * app->mHeight / 1200;
    for (const auto& c : cases) {
        log.written.clear();
        board->mTimeBarFraction = c.fill;
        Graphics g(&image);
        board->DrawHUDText(&g);
        ASSERT_FALSE(log.written.empty());
        const auto& text = log.written.front();
        EXPECT_EQ(text.text, c.text);
        const int rise = static_cast<int>(std::sqrt(c.fill) * static_cast<float>(Layout(170))) + Layout(-50);
        EXPECT_EQ(text.y, rise + Layout(320)) << c.fill;
        EXPECT_NEAR(text.x + log.StringWidth(text.text) / 2, column, 1);
    }
    // None once the game is over.
    log.written.clear();
    board->mGameOver = true;
    Graphics g(&image);
    board->DrawHUDText(&g);
    for (const auto& text : log.written) EXPECT_NE(text.text.substr(0, 1), L"+");
    FONT_SUBHEADER = nullptr;
}

TEST_F(SpeedPresentationTest, TheScoreStandsOnTheControlColumn) {
    RecordingFont log;
    FONT_SCORE = &log;
    board->mDispPoints = 12345;
    Graphics g(&image);
    board->DrawScore(&g);
    ASSERT_EQ(log.written.size(), 1u);
    EXPECT_EQ(log.written[0].text, L"12,345");
    FONT_SCORE = nullptr;
}

TEST_F(SpeedPresentationTest, ToolButtonsStandAtTheModesPlaces) {
    board->InitUI();
    board->RefreshUI();
    const struct {
        Qv3Button* button;
        int x;
    } cases[] = {{board->mHintButton, 215}, {board->mToolButton, 115}, {board->mSuperToolButton, 15}};
    for (const auto& c : cases) {
        ASSERT_NE(c.button, nullptr);
        EXPECT_EQ(c.button->mX, Layout(c.x));
        EXPECT_EQ(c.button->mY, Layout(550));
    }
}

// A collected time gem flies to the bar with its trail and its marker: the
// trail is drawn in the board's overlay, over the pieces.
TEST_F(SpeedPresentationTest, TheTimeGemsInFlightAreDrawnWithTheirTrailAndMarker) {
    PIEffect trail;
    ASSERT_TRUE(LoadRedParticles(roots, trail));
    PIEFFECT_QUEST_DIG_COLLECT_GOLD = &trail;
    const int artRes = app->mArtRes;
    app->mArtRes = app->mHeight; // effects place themselves in art units: here one to a pixel of the screen

    RunUntilStill(*board);
    Piece* gem = board->mGrid[5][2];
    gem->mFlags = Piece::TIME_GEM;
    gem->mCounter = 5;
    auto* marker = new TimeBonusEffect(gem); // bound to the gem, as the board binds its markers
    board->mPostFXManager->AddEffect(marker);
    board->PieceTallied(gem);

    // The marker left the gem and is held by the flight, drawn over the pieces.
    EXPECT_EQ(marker->mPieceRel, nullptr);
    EXPECT_EQ(marker->mRefCount, 1);
    EXPECT_TRUE(marker->mOverlay);
    std::vector<Effect*> flying = board->mSpeedFXManager->GetEffects();
    ASSERT_EQ(flying.size(), 2u); // the trail and the flight
    auto* flight = dynamic_cast<SpeedCollectEffect*>(flying[0]) != nullptr
                       ? dynamic_cast<SpeedCollectEffect*>(flying[0])
                       : dynamic_cast<SpeedCollectEffect*>(flying[1]);
    ASSERT_NE(flight, nullptr);
    ASSERT_NE(flight->mTrail, nullptr);
    for (int i = 0; i < 5; ++i) board->mSpeedFXManager->Update();
    EXPECT_FLOAT_EQ(marker->mX, flight->mX);
    EXPECT_FLOAT_EQ(flight->mTrail->mX, flight->mX - 30);
    EXPECT_FLOAT_EQ(flight->mTrail->mY, flight->mY - 20);

    // Without the overlay nothing red is on the screen; with it the trail is.
    EXPECT_EQ(RedPixels(image), 0);
    {
        Graphics g(&image);
        board->DrawOverlay(&g, 0);
    }
    EXPECT_GT(RedPixels(image), 0);

    // Once landed, the trail and the marker are let go and finish.
    for (int i = 0; i < 1200 && !board->mSpeedFXManager->GetEffects().empty(); ++i) board->mSpeedFXManager->Update();
    EXPECT_TRUE(board->mSpeedFXManager->GetEffects().empty());
    EXPECT_TRUE(marker->mDead);
    EXPECT_EQ(marker->mRefCount, 0);
    PIEFFECT_QUEST_DIG_COLLECT_GOLD = nullptr;
    app->mArtRes = artRes;
}

TEST_F(SpeedPresentationTest, TheDeadBoardShakesLessAndLessForAHundredUpdates) {
    board->Move(0, 0);
    board->mDead = true;
    const float reach = static_cast<float>(app->mHeight) * 12 / 1200;
    int moves = 0;
    for (int count = 1; count <= 120; ++count) {
        board->mDeadUpdateCount = count;
        const int x = board->mX, y = board->mY;
        board->UpdatePresentation();
        if (board->mX == x && board->mY == y) continue;
        ++moves;
        EXPECT_EQ(count % 3, 0) << count;
        EXPECT_LT(count, 100);
        const float limit = reach * static_cast<float>(100 - count) / 100;
        EXPECT_LE(board->mX, limit);
        EXPECT_LE(board->mY, limit);
        EXPECT_GE(board->mX, 0);
        EXPECT_GE(board->mY, 0);
    }
    EXPECT_GT(moves, 10);
}

} // namespace
} // namespace gametest
