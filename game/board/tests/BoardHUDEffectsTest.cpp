#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIEffectWriter.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Messager.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"
#include "game/modes/tests/ParticleKit.h"
#include "game/ui/Qv3Button.h"

namespace gametest {
namespace {

// The test font, keeping each text with the place and the scale it was
// written at.
class PlacedFont : public TestFont {
public:
    struct Write {
        std::wstring text;
        int y;
        float scale;
    };
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>& clip) override {
        writes.push_back({text, y, g->mScaleX});
        TestFont::DrawString(g, x, y, text, color, clip);
    }
    Font* Duplicate() override { return new PlacedFont(*this); }
    std::vector<Write> writes;
};

// The HUD's own effects and texts over a black screen.
class BoardHUDEffectsTest : public GameAppTest {
protected:
    BoardHUDEffectsTest() { image.Create(app->mWidth, app->mHeight); }
    ~BoardHUDEffectsTest() override {
        FONT_SUBHEADER = nullptr;
        PIEFFECT_QUEST_STAR_COMPLETE = nullptr;
        PIEFFECT_COUNTDOWNBAR = nullptr;
    }
    void Clear() {
        std::fill(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight(), 0xFF000000u);
        image.BitsChanged();
    }
    // The smallest rectangle holding every red pixel (empty when none).
    TRect<int> RedArea() {
        int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                const uint32_t c = image.GetBits()[y * image.GetWidth() + x];
                const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
                if (r < 2 || 2 * g >= r || 2 * b >= r) continue;
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
            }
        return right < 0 ? TRect<int>() : TRect<int>(left, top, right - left + 1, bottom - top + 1);
    }

    PlacedFont font;
    MemoryImage image;
    PIEffect sparks; // red dots at (32, 32) of the effect, one burst per update
};

// Each link of the speed chain pulses both lines by the chain's second
// curve: its value times each line's own scale, full size before any link.
TEST_F(BoardHUDEffectsTest, TheSpeedBonusPulsesWithTheChain) {
    FONT_SUBHEADER = &font;
    SeededBoard board(1);
    board.mSpeedChain = 3;
    board.mSpeedBonusCaption.SetConstant(1);
    Graphics g(&image);
    for (float pulse : {-1.0f, 0.5f, 1.25f, 0.0f}) {
        if (pulse >= 0) board.mSpeedChainCurves[1].SetConstant(pulse);
        font.writes.clear();
        board.DrawSpeedBonus(&g);
        const float k = pulse < 0 ? 1 : pulse;
        ASSERT_EQ(font.writes.size(), 2u) << pulse;
        EXPECT_EQ(font.writes[0].text, L"SPEED +80");
        EXPECT_FLOAT_EQ(font.writes[0].scale, k * SPEEDBOARD_SPEED_BONUS_SCALE_MULT) << pulse;
        EXPECT_FLOAT_EQ(font.writes[1].scale, k * SPEEDBOARD_SPEED_BONUS_MATCH_CHAIN_SCALE) << pulse;
    }
    // A link starts the pulse on the table's curve: the scale follows it.
    board.mSpeedChainCurves[1] = CurvedVal();
    boardapp::StartTableCurve(board.mSpeedChainCurves[1], 52);
    for (int i = 0; i < 7; ++i) boardapp::AdvanceCurve(board.mSpeedChainCurves[1]);
    const float now = board.mSpeedChainCurves[1].GetOutVal();
    font.writes.clear();
    board.DrawSpeedBonus(&g);
    ASSERT_EQ(font.writes.size(), 2u);
    EXPECT_FLOAT_EQ(font.writes[0].scale, now * SPEEDBOARD_SPEED_BONUS_SCALE_MULT);
}

// The on-board messages are written last in the overlay, upwards from one
// line below the screen's top margin per message: the first message one
// line below the margin, the last lowest.
TEST_F(BoardHUDEffectsTest, TheMessagesStandBelowTheTopMargin) {
    SeededBoard board(1);
    board.mCurve.SetConstant(1);
    Graphics g(&image);
    board.DrawOverlay(&g, 1); // no messager: nothing to write
    EXPECT_TRUE(font.writes.empty());
    board.mMessager = std::make_unique<Messager>();
    board.mMessager->mFont = &font;
    board.mMessager->mMessages = {{L"first", 5, Color::White}, {L"second", 5, Color::White}, {L"third", 5, Color::White}};
    board.DrawOverlay(&g, 1);
    const int margin = app->mHeight / 120, line = font.GetHeight();
    for (auto [text, y] : {std::pair{L"first", margin + line}, {L"second", margin + 2 * line}, {L"third", margin + 3 * line}}) {
        const auto it = std::find_if(font.writes.rbegin(), font.writes.rend(),
                                     [&](const PlacedFont::Write& w) { return w.text == text; });
        ASSERT_NE(it, font.writes.rend()) << std::wstring(text);
        EXPECT_EQ(it->y, y) << std::wstring(text);
    }
}

// The star of an arriving charge: nothing before the first arrival, then
// it bursts over the tool button and keeps running while the game is
// paused (a charge bought in the store arrives then).
TEST_F(BoardHUDEffectsTest, TheStarOfAnArrivingChargeRunsOverItsButton) {
    // The star is drawn at a tenth of a layout unit: its dots are made large
    // enough to show at that scale.
    ASSERT_TRUE(LoadRedParticles(roots, sparks));
    PIEffectFile file = pitest::BasicEffect();
    for (int value : {2, 23}) file.mEmitters[0].mParticleDefVector[0].mValues[value] = pitest::Constant(150);
    roots.WriteContent("fx/star.kpf", pitest::Bytes(WritePIEffect(file)));
    PIEffect star;
    ASSERT_TRUE(star.LoadEffect("fx/star.kpf"));
    PIEFFECT_QUEST_STAR_COMPLETE = &star;
    SeededBoard board(1);
    board.InitUI();
    StartGame(board);
    ASSERT_NE(board.mQuestStarEffect, nullptr);
    const auto drawn = [&] {
        Clear();
        Graphics g(&image);
        board.DrawButtons(&g);
        return RedArea();
    };
    for (int i = 0; i < 5; ++i) board.Update();
    EXPECT_EQ(drawn().width, 0);
    board.mPaused = true;
    board.mToolButton->Resize(100, 120, BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT); // on the test's small screen
    board.AnimateToolIncrease();
    for (int i = 0; i < 5; ++i) board.Update();
    const TRect<int> area = drawn();
    ASSERT_GT(area.width, 0);
    // The effect is scaled to a tenth of a layout unit: its dots gather at
    // the point the arrival placed it on.
    const int x = board.mToolButton->mX + BOARD_UI_TOOL_WIDTH / 4 + BOOSTS_TEXT_OFFSET_X;
    const int y = board.mToolButton->mY + BOARD_UI_TOOL_HEIGHT / 4 + BOOSTS_TEXT_OFFSET_Y;
    EXPECT_NEAR(area.x, x, 8);
    EXPECT_NEAR(area.y, y, 8);
    EXPECT_LE(area.width, 16);
}

// The countdown bar's effect of a new board (set up before its content is
// loaded) lies over the bar once it is made, runs with the game and is
// drawn clipped to the bar.
TEST_F(BoardHUDEffectsTest, TheCountdownBarsEffectRunsOverItsBar) {
    ASSERT_TRUE(LoadRedParticles(roots, sparks));
    PIEFFECT_COUNTDOWNBAR = &sparks;
    class TimedBoard : public SeededBoard {
    public:
        TimedBoard() : SeededBoard(1) {}
        int GetTimeLimit() override { return 60; }
        TRect<int> GetCountdownBarRect() override { return {100, 200, 200, 40}; }
    } board;
    board.Init();
    board.LoadContent(false);
    board.NewGame(false);
    board.mGetReadyTicks = 0; // the game runs at once
    ASSERT_NE(board.mCountdownBarEffect, nullptr);
    EXPECT_FLOAT_EQ(board.mCountdownBarEffect->mEffectTransform.m[0][2], 100);
    EXPECT_FLOAT_EQ(board.mCountdownBarEffect->mEffectTransform.m[1][2], 200);
    for (int i = 0; i < 5; ++i) board.Update();
    Clear();
    {
        Graphics g(&image);
        board.DrawCountdownBar(&g);
    }
    const TRect<int> area = RedArea();
    ASSERT_GT(area.width, 0);
    // The dots start at (32, 32) of the effect, on the bar, and none leave it.
    EXPECT_TRUE(area.x >= 100 && area.x + area.width <= 300 && area.y >= 200 && area.y + area.height <= 240)
        << area.x << "," << area.y << " " << area.width << "x" << area.height;
    EXPECT_LE(area.x, 132);
    EXPECT_GE(area.x + area.width, 132);
}

} // namespace
} // namespace gametest
