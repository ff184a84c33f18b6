#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/foundation/Common.h"
#include "game/board/Piece.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

// The test font, keeping what it was asked to write.
class RecordingFont : public TestFont {
public:
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>& clip) override {
        written.push_back(text);
        TestFont::DrawString(g, x, y, text, color, clip);
    }
    Font* Duplicate() override { return new RecordingFont(*this); }
    std::vector<std::wstring> written;
};

// A timed board with a countdown bar and a fixed number of ticks left.
class TimedBoard : public SeededBoard {
public:
    TimedBoard() : SeededBoard(1) {}
    int GetTimeLimit() override { return 60; }
    int GetTicksLeft() override { return ticks; }
    TRect<int> GetCountdownBarRect() override { return {100, 400, 200, 20}; }
    int ticks = 6000;
};

class BoardHUDTest : public GameAppTest {
protected:
    BoardHUDTest() {
        FONT_SCORE = &font;
        image.Create(640, 480);
    }
    ~BoardHUDTest() override { FONT_SCORE = nullptr; }
    void Draw(Board& board) {
        std::fill(image.GetBits(), image.GetBits() + 640 * 480, 0xFF000000u);
        image.BitsChanged();
        Graphics g(&image);
        board.DrawUI(&g);
    }
    uint32_t At(int x, int y) { return image.GetBits()[y * 640 + x]; }

    RecordingFont font;
    MemoryImage image;
};

TEST_F(BoardHUDTest, TheTimerShowsMinutesAndSecondsLeft) {
    TimedBoard board;
    for (auto [ticks, text] : {std::pair{6000, L"1:00"}, {1, L"0:01"}, {5999, L"1:00"}, {12345, L"2:04"}}) {
        board.ticks = ticks;
        font.written.clear();
        Draw(board);
        ASSERT_EQ(font.written.size(), 2u) << ticks; // the level, then the timer
        EXPECT_EQ(font.written[1], text) << ticks;
    }
    // A board without a time limit draws no timer.
    SeededBoard untimed(1);
    font.written.clear();
    Draw(untimed);
    EXPECT_EQ(font.written, std::vector<std::wstring>{L"1"});
}

// The level shows one above the board's level, comma-separated; the score
// likewise, or "score of target" while the target shows.
TEST_F(BoardHUDTest, TheLevelAndScoreTextsAreCommaSeparated) {
    FONT_SUBHEADER = &font;
    SeededBoard board(1);
    board.mLevel = 1233;
    board.mDispPoints = 1234567;
    Draw(board);
    EXPECT_EQ(font.written, (std::vector<std::wstring>{L"1,234", L"1,234,567"}));
    board.mShowLevelTarget = true;
    font.written.clear();
    Draw(board);
    EXPECT_EQ(font.written.back(), L"1,234,567 of " + CommaSeperate(board.GetLevelPoints()));
    FONT_SUBHEADER = nullptr;
}

// The level transition slides the score widget left by its offset.
TEST_F(BoardHUDTest, TheScoreWidgetAndMenuFrameMoveByTheirOffsets) {
    BindImage(IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC, CelImage(60, 20, 1, 1, 0xff00ff00));
    SeededBoard board(1);
    auto green = [this](int px, int py) {
        const uint32_t c = At(px, py);
        return ((c >> 8) & 0xff) > 200 && ((c >> 16) & 0xff) < 50 && (c & 0xff) < 50;
    };
    const float scale = static_cast<float>(app->mHeight) / 1200.0f;
    const int x = static_cast<int>(ImgXOfs(IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC_ID) * scale);
    const int y = static_cast<int>(ImgYOfs(IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC_ID) * scale);
    board.mScoreWidgetOffsetX = 0;
    Draw(board);
    EXPECT_TRUE(green(x + 55, y + 5));
    board.mScoreWidgetOffsetX = 30;
    Draw(board);
    EXPECT_TRUE(green(x + 25, y + 5));
    EXPECT_FALSE(green(x + 55, y + 5));
}

TEST_F(BoardHUDTest, TheCountdownBarFillsItsPart) {
    TimedBoard board;
    board.mCountdownBarPct = 0.5f;
    Draw(board);
    EXPECT_EQ(At(150, 402), widgettest::Argb(64, 32, 8));
    EXPECT_EQ(At(205, 402), widgettest::Argb(0, 0, 0)); // past half of 200
    board.mElementsAlpha.SetConstant(0); // the HUD faded out by the level transition
    Draw(board);
    EXPECT_EQ(At(150, 402), widgettest::Argb(0, 0, 0));
    board.mElementsAlpha.SetConstant(1);
    board.mCountdownBarPct = 1;
    board.mBoardAlpha.SetConstant(0);
    Draw(board);
    EXPECT_EQ(At(150, 402), widgettest::Argb(0, 0, 0)); // a board at alpha 0 fills nothing
}


// The multiplier display: nothing while it is off; the small value, with the
// old one while it fades; the large pop only while its curves run and the
// multiplier is 2 or more.
TEST_F(BoardHUDTest, ThePointMultiplierTexts) {
    FONT_SUBHEADER = &font;
    FONT_HUGE = &font;
    SeededBoard board(1);
    board.mPointMultiplier = 3;
    Graphics g(&image);
    auto written = [&](bool large) {
        font.written.clear();
        board.DrawPointMultiplier(&g, large);
        return font.written;
    };
    EXPECT_TRUE(written(false).empty());
    board.mShowMultiplier = true;
    EXPECT_EQ(written(false), std::vector<std::wstring>{L"x3"});
    board.mMultiplierFadeCurve.SetConstant(0.5f);
    EXPECT_EQ(written(false), (std::vector<std::wstring>{L"x2", L"x3"}));
    board.mMultiplierShowCurve.SetConstant(0.5f); // the new value still coming in
    EXPECT_EQ(written(false), std::vector<std::wstring>{L"x2"});

    EXPECT_TRUE(written(true).empty()); // no pop running
    board.mMultiplierPopCurveB.SetCurve("b+0,1,0.25,1,####         ~~###", nullptr);
    EXPECT_EQ(written(true), std::vector<std::wstring>{L"x3"});
    board.mPointMultiplier = 1;
    EXPECT_TRUE(written(true).empty());

    // A multiplier gem's rise starts the pop in the gem colour's tint.
    Piece gem(&board);
    gem.mColor = 2;
    board.StartMultiplierAnimation(&gem);
    EXPECT_EQ(board.mMultiplierColor[0], 128);
    EXPECT_EQ(board.mMultiplierColor[1], 255);
    board.StartMultiplierAnimation(nullptr);
    EXPECT_EQ(board.mMultiplierColor[0], 255);
    FONT_SUBHEADER = FONT_HUGE = nullptr;
}

// The overlay writes "PAUSED" while the focus is lost (or the resign fade
// runs), and nothing of it otherwise.
TEST_F(BoardHUDTest, ThePauseTextInTheOverlay) {
    FONT_HUGE = &font;
    SeededBoard board(1);
    board.mCurve.SetConstant(1);
    Graphics g(&image);
    board.DrawOverlay(&g, 1);
    EXPECT_TRUE(font.written.empty());
    board.mAppLostFocus = true;
    board.DrawOverlay(&g, 1);
    EXPECT_EQ(font.written, std::vector<std::wstring>{L"PAUSED"});
    board.mAppLostFocus = false;
    board.mResignFade = 0.5f;
    font.written.clear();
    board.DrawOverlay(&g, 1);
    EXPECT_EQ(font.written, std::vector<std::wstring>{L"PAUSED"});
    FONT_HUGE = nullptr;
}

// The bars' flash lights the part the level has reached, not the countdown's.
TEST_F(BoardHUDTest, TheCountdownFlashFollowsTheLevel) {
    class FlashBoard : public TimedBoard {
    public:
        float GetLevelPct() override { return 0.25f; }
    } board;
    board.mCountdownBarPct = 1;
    board.mBarFlash.SetConstant(1);
    Draw(board);
    EXPECT_EQ(At(120, 402), widgettest::Argb(240, 255, 200)); // inside the first quarter of 200
    EXPECT_EQ(At(180, 402), widgettest::Argb(64, 32, 8));     // the fill beyond it
}

} // namespace
} // namespace gametest
