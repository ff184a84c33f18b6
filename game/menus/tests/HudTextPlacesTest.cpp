// The level and the score of Classic and Zen as a player sees them, on the
// built content at each screen mode: each is written inside the score box
// the board draws for its mode; and the texts Lightning, Butterflies and
// Poker write on their boxes, their drawn letters inside the boxes' rims;
// Zen's score as readable under the tip of its options as without it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "game/app/Res.h"
#include "game/menus/tests/LayoutChecks.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/zen/ZenBoard.h"

namespace {

using namespace Vilo;
using playthrough::Describe;
using playthrough::Inside;
using playthrough::Narrow;
using playthrough::PlayThroughTest;

class HudTextPlacesTest : public PlayThroughTest, public TextObserver, public ::testing::WithParamInterface<const char*> {
protected:
    HudTextPlacesTest() {
        screenMode = GetParam();
        PresentOnceASecond(); // the frame read is drawn by the test
    }
    ~HudTextPlacesTest() override { Graphics::SetTextObserver(nullptr); }
    void TextDrawn(const Graphics& g, Font*, const std::wstring& text, const TPoint<int>&, const TRect<int>& line,
                   const Color& color) override {
        if (g.mDestination == &screen && color.mAlpha != 0) drawn.push_back({text, line});
    }
    struct Text {
        std::wstring text;
        TRect<int> rect;
    };
    std::vector<Text> drawn;
};

TEST_P(HudTextPlacesTest, ClassicAndZenWriteTheirLevelAndScoreInsideTheirScoreBox) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    const struct {
        CrystalBall* ball;
        int gameMode;
        Image** box; // loaded with the mode's content
        int boxId;
    } modes[] = {{menu->mScrollContainer->mClassicButton, 0, &IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC,
                  IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC_ID},
                 {menu->mScrollContainer->mZenButton, 1, &IMAGE_INGAMEUI_SCORE_WIDGET_ZEN,
                  IMAGE_INGAMEUI_SCORE_WIDGET_ZEN_ID}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(::testing::Message() << "game mode " << mode.gameMode);
        ASSERT_NO_FATAL_FAILURE(StartMode(mode.ball, mode.gameMode));
        AnswerDialogs();
        RunFor(1500); // the HUD slid in
        Board* board = app->mBoard;
        // A level and a score that no other text of the screen shows.
        board->mLevel = 41;
        board->mPoints = board->mDispPoints = 98765;
        drawn.clear();
        Graphics::SetTextObserver(this);
        app->mWidgetManager->DrawScreen();
        Graphics::SetTextObserver(nullptr);
        ASSERT_NE(*mode.box, nullptr);
        const int h = app->mHeight;
        const TRect<int> box(ImgXOfs(mode.boxId) * h / 1200 - board->mScoreWidgetOffsetX, ImgYOfs(mode.boxId) * h / 1200,
                             (*mode.box)->GetWidth(), (*mode.box)->GetHeight());
        for (const wchar_t* value : {L"42", L"98,765"}) {
            int found = 0;
            for (const Text& text : drawn)
                if (text.text == value) {
                    ++found;
                    EXPECT_TRUE(Inside(text.rect, box))
                        << Narrow(value) << " at " << Describe(text.rect) << ", the box at " << Describe(box);
                }
            EXPECT_EQ(found, 1) << Narrow(value);
        }
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    }
}

// The boxes of a mode's HUD that texts are written on or beside, and every
// text whose letters meet one: the letters' ink lies inside the box's inner
// area, clear of its rim (a tenth of the box's shorter side, as the content
// draws its panels and bars), and no two texts on a box come within a quarter of a line's height. Each mode
// shows what it writes there with values a game reaches: Classic and Zen a
// level and a score; Lightning its bonus time as the big gem rides up with
// the bar (empty, one and five seconds, a quarter, half, full), its multiplier and its speed
// bonus; Ice Storm its multiplier by its meter, which no text touches; Poker its score, which
// stands in the middle of its box.
TEST_P(HudTextPlacesTest, TheModesWriteTheirHUDTextsInsideTheirBoxesRims) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    const auto* buttons = menu->mScrollContainer;
    const struct {
        CrystalBall* ball;
        int gameMode;
        Image** box;
        size_t texts; // at least so many texts written on it
        std::vector<float> fills;
        bool centred = false;      // the box's one text stands in its middle
        Image** clearOf = nullptr; // a meter no text touches
    } modes[] = {
        {buttons->mClassicButton, 0, &IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC, 2, {0}},
        {buttons->mZenButton, ZenBoard::kGameMode, &IMAGE_INGAMEUI_SCORE_WIDGET_ZEN, 2, {0}},
        {buttons->mLightningButton, SpeedBoard::kGameMode, &IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME, 2,
         {0, 1.0f / 60, 5.0f / 60, 0.25f, 0.5f, 1}},
        {buttons->mIceStormButton, InfernoBoard::kGameMode, &IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME, 1, {0}, false,
         &IMAGE_QUEST_INFERNO_LAVA_UI_THERMO},
        {buttons->mButterfliesButton, ButterflyBoard::kGameMode, &IMAGE_INGAMEUI_BUTTERFLIES_SCORE_WIDGET_CLASSIC, 1,
         {0}},
        {buttons->mPokerButton, PokerBoard::kGameMode, &IMAGE_INGAMEUI_POKER_SCORE_FRAME, 1, {0}, true},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(::testing::Message() << "game mode " << mode.gameMode);
        ASSERT_NO_FATAL_FAILURE(StartMode(mode.ball, mode.gameMode));
        AnswerDialogs();
        RunFor(3000); // the HUD slid in, the start's announcements gone
        AnswerDialogs();
        Board* board = app->mBoard;
        board->mLevel = 41;
        board->mPoints = board->mDispPoints = 98765;
        board->mPointMultiplier = mode.gameMode == InfernoBoard::kGameMode ? 2 : 3;
        board->mShowMultiplier = true;
        board->mSpeedChain = 1; // a chain of matches under way: its caption shows where the mode allows it
        board->mSpeedBonusCaption.SetConstant(1);
        for (float fill : mode.fills) {
            if (auto* speed = dynamic_cast<SpeedBoard*>(board)) speed->mTimeBarFraction = fill;
            SCOPED_TRACE(::testing::Message() << "bonus bar " << fill);
            layout::FrameRecorder recorder(&screen);
            recorder.Start(0);
            app->mWidgetManager->DrawScreen();
            recorder.Stop();
            auto drawnAt = [&](Image* image) {
                const auto drawn = std::find_if(recorder.images.begin(), recorder.images.end(),
                                                [&](const layout::DrawnImage& each) { return each.image == image; });
                return drawn != recorder.images.end() ? drawn->rect : TRect<int>();
            };
            if (mode.clearOf != nullptr) {
                const TRect<int> meter = drawnAt(*mode.clearOf);
                ASSERT_GT(meter.width, 0) << "the meter is not drawn";
                for (const layout::DrawnText& text : recorder.texts)
                    EXPECT_FALSE(layout::Meets(layout::InkBounds(text), meter))
                        << Narrow(text.text) << " inked at " << Describe(layout::InkBounds(text)) << " on the meter at "
                        << Describe(meter);
            }
            ASSERT_NE(*mode.box, nullptr);
            const TRect<int> box = drawnAt(*mode.box);
            ASSERT_GT(box.width, 0) << "the box is not drawn";
            const int rim = (std::min(box.width, box.height) + 9) / 10;
            const TRect<int> inner(box.x + rim, box.y + rim, box.width - 2 * rim, box.height - 2 * rim);
            std::vector<TRect<int>> onBox;
            for (const layout::DrawnText& text : recorder.texts) {
                const TRect<int> ink = layout::InkBounds(text);
                if (ink.width == 0 || !layout::Meets(ink, box)) continue;
                EXPECT_TRUE(Inside(ink, inner)) << Narrow(text.text) << " inked at " << Describe(ink)
                                                << ", the box's inside its rim at " << Describe(inner);
                const int gap = std::max(1, ink.height / 4); // what keeps two lines apart to the eye
                for (const TRect<int>& other : onBox)
                    EXPECT_FALSE(layout::Meets(
                        TRect<int>(ink.x - gap, ink.y - gap, ink.width + 2 * gap, ink.height + 2 * gap), other))
                        << Narrow(text.text) << " inked at " << Describe(ink) << " touches a text at " << Describe(other);
                onBox.push_back(ink);
            }
            EXPECT_GE(onBox.size(), mode.texts);
            if (mode.centred && !onBox.empty()) {
                const TRect<int>& ink = onBox.front();
                const int left = ink.x - inner.x, right = inner.x + inner.width - ink.x - ink.width;
                const int top = ink.y - inner.y, bottom = inner.y + inner.height - ink.y - ink.height;
                EXPECT_LE(std::abs(left - right), inner.width / 4) << "left " << left << ", right " << right;
                EXPECT_LE(std::abs(top - bottom), inner.height / 4) << "above " << top << ", below " << bottom;
            }
        }
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    }
}

// Zen's score at the game's start, under the options tip the board raises
// beside its panel: the "0" stands out from its outline as the level under
// it does, whatever fill the texts drawn before it left on its font.
TEST_P(HudTextPlacesTest, ZensScoreStaysReadableUnderItsOptionsTip) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mZenButton, ZenBoard::kGameMode));
    AnswerDialogs();
    ASSERT_TRUE(RunUntil([&] { return app->mTooltipManager->HasToolTips(); }, 10000)) << "no options tip";
    RunFor(500); // the tip shown
    layout::FrameRecorder recorder(&screen);
    recorder.Start(0);
    app->mWidgetManager->DrawScreen();
    recorder.Stop();
    const uint32_t* bits = screen.GetBits();
    const layout::Pixels frame{screen.GetWidth(), screen.GetHeight(),
                               std::vector<uint32_t>(bits, bits + screen.GetWidth() * screen.GetHeight())};
    int found = 0;
    for (const layout::DrawnText& text : recorder.texts)
        if (text.text == L"0" || text.text == L"1") {
            ++found;
            EXPECT_GE(layout::TextContrast(frame, text), 4.5) << Narrow(text.text) << " at " << Describe(text.rect);
        }
    EXPECT_EQ(found, 2) << "the score and the level";
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, HudTextPlacesTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace
