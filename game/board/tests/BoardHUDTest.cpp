#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/foundation/Common.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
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

// The speed bonus: 20 points a link up to 200, times the mode's multiplier;
// a finished chain still shows its length; a bonus level writes both lines
// again over the first; nothing without its alpha or where the mode has no
// speed bonus.
TEST_F(BoardHUDTest, TheSpeedBonusTexts) {
    FONT_SUBHEADER = &font;
    class BonusBoard : public SeededBoard {
    public:
        BonusBoard() : SeededBoard(1) {}
        float GetModePointMultiplier() override { return multiplier; }
        bool AllowSpeedBonus() override { return allow; }
        float multiplier = 1;
        bool allow = true;
    } board;
    Graphics g(&image);
    auto written = [&] {
        font.written.clear();
        board.DrawSpeedBonus(&g);
        return font.written;
    };
    board.mSpeedChain = 3;
    EXPECT_TRUE(written().empty());
    board.mSpeedBonusCaption.SetConstant(1);
    struct Case {
        int chain, last;
        float multiplier;
        const wchar_t* speed;
        const wchar_t* chainText;
    };
    for (const Case& c : {Case{1, 0, 1, L"SPEED +40", L"1 MATCH CHAIN"}, Case{8, 0, 1, L"SPEED +180", L"8 MATCH CHAIN"},
                          Case{9, 0, 1, L"SPEED +200", L"9 MATCH CHAIN"}, Case{15, 0, 2.5f, L"SPEED +500", L"15 MATCH CHAIN"},
                          Case{0, 4, 1, L"SPEED +100", L"4 MATCH CHAIN"}}) {
        board.mSpeedChain = c.chain;
        board.mLastSpeedChain = c.last;
        board.multiplier = c.multiplier;
        EXPECT_EQ(written(), (std::vector<std::wstring>{c.speed, c.chainText})) << c.chain;
    }
    board.mSpeedBonusLevel = 0.8;
    EXPECT_EQ(written().size(), 4u);
    board.allow = false;
    EXPECT_TRUE(written().empty());
    FONT_SUBHEADER = nullptr;
}

// The complement of its level in the board's centre, not while the board is
// paused or the pieces are hidden.
TEST_F(BoardHUDTest, TheComplementIsHiddenWhilePausedOrUnfocused) {
    FONT_HUGE = &font;
    SeededBoard board(1);
    board.mComplementIndex = 2;
    auto written = [&] {
        font.written.clear();
        std::fill(image.GetBits(), image.GetBits() + 640 * 480, 0xFF000000u);
        image.BitsChanged();
        Graphics g(&image);
        board.DrawComplements(&g);
        return font.written;
    };
    EXPECT_TRUE(written().empty());
    board.mComplementAlpha.SetConstant(1);
    EXPECT_EQ(written(), std::vector<std::wstring>{L"Awesome"});
    // The text's image is drawn round the board's centre.
    const int cx = (board.GetBoardX() + 512) * 480 / 1200, cy = (board.GetBoardY() + 512) * 480 / 1200;
    bool lit = false;
    for (int y = cy - 20; y < cy + 20; ++y)
        for (int x = cx - 60; x < cx + 60; ++x) lit = lit || At(x, y) != 0xFF000000u;
    EXPECT_TRUE(lit);
    board.mPaused = true;
    EXPECT_TRUE(written().empty());
    board.mPaused = false;
    board.mAppLostFocus = true;
    EXPECT_TRUE(written().empty());
    FONT_HUGE = nullptr;
}

// Under the warning glow the level bar's back is drawn again additively in
// the warning colour.
TEST_F(BoardHUDTest, TheLevelBarGlowsInTheWarningColour) {
    class WarnBoard : public SeededBoard {
    public:
        WarnBoard() : SeededBoard(1) {}
        bool WantWarningGlow(bool) override { return warn; }
        Color GetWarningGlowColor() override { return Color(200, 0, 0, 255); }
        TRect<int> GetLevelBarRect() override { return {}; } // no fill over the back
        bool warn = false;
    } board;
    BindImage(IMAGE_INGAMEUI_PROGRESS_BAR_BACK, CelImage(40, 10, 1, 1, 0xFF404040));
    const int x = boardapp::ImagePixelsX(IMAGE_INGAMEUI_PROGRESS_BAR_BACK_ID) + 5;
    const int y = boardapp::ImagePixelsY(IMAGE_INGAMEUI_PROGRESS_BAR_BACK_ID) + BOARD_OFFSET_Y + 5;
    ASSERT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 480);
    const auto channel = [this, x, y](int shift) { return static_cast<int>(At(x, y) >> shift & 0xFF); };
    Draw(board);
    for (int shift : {16, 8, 0}) EXPECT_NEAR(channel(shift), 0x40, 2) << shift;
    board.warn = true;
    Draw(board);
    // The back tinted by the warning colour, added: red rises by about 64 x 200 / 255.
    EXPECT_NEAR(channel(16), 0x40 + 50, 3);
    EXPECT_NEAR(channel(8), 0x40, 2);
    EXPECT_NEAR(channel(0), 0x40, 2);
}

} // namespace
} // namespace gametest
