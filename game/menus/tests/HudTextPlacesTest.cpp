// The level and the score of Classic and Zen as a player sees them, on the
// built content at each screen mode: each is written inside the score box
// the board draws for its mode; and the texts Lightning, Butterflies and
// Poker write on their boxes, their drawn letters inside the boxes' rims.

#include <algorithm>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "game/app/Res.h"
#include "game/menus/tests/LayoutChecks.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"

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

// The box of a mode's HUD that texts are written on, and every text whose
// letters stand on it: the letters' ink lies inside the box's inner area,
// clear of its rim (a tenth of the box's shorter side, as the content draws
// its panels). Lightning's bonus time rides with the big gem: it is checked
// with the bonus bar empty and full.
TEST_P(HudTextPlacesTest, TheModesWriteTheirHUDTextsInsideTheirBoxesRims) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    const struct {
        CrystalBall* ball;
        int gameMode;
        Image** box;
        size_t texts; // at least so many texts written on it
    } modes[] = {{menu->mScrollContainer->mLightningButton, SpeedBoard::kGameMode, &IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME, 2},
                 {menu->mScrollContainer->mButterfliesButton, ButterflyBoard::kGameMode,
                  &IMAGE_INGAMEUI_BUTTERFLIES_SCORE_WIDGET_CLASSIC, 1},
                 {menu->mScrollContainer->mPokerButton, PokerBoard::kGameMode, &IMAGE_INGAMEUI_POKER_SCORE_FRAME, 1}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(::testing::Message() << "game mode " << mode.gameMode);
        ASSERT_NO_FATAL_FAILURE(StartMode(mode.ball, mode.gameMode));
        AnswerDialogs();
        RunFor(3000); // the HUD slid in, the start's announcements gone
        AnswerDialogs();
        auto* speed = dynamic_cast<SpeedBoard*>(app->mBoard);
        for (float fill : {0.0f, 1.0f}) {
            if (speed != nullptr) speed->mTimeBarFraction = fill;
            else if (fill != 0) continue;
            SCOPED_TRACE(::testing::Message() << "bonus bar " << fill);
            layout::FrameRecorder recorder(&screen);
            recorder.Start(0);
            app->mWidgetManager->DrawScreen();
            recorder.Stop();
            ASSERT_NE(*mode.box, nullptr);
            const auto box = std::find_if(recorder.images.begin(), recorder.images.end(),
                                          [&](const layout::DrawnImage& image) { return image.image == *mode.box; });
            ASSERT_NE(box, recorder.images.end()) << "the box is not drawn";
            const int rim = (std::min(box->rect.width, box->rect.height) + 9) / 10;
            const TRect<int> inner(box->rect.x + rim, box->rect.y + rim, box->rect.width - 2 * rim,
                                   box->rect.height - 2 * rim);
            size_t onBox = 0;
            for (const layout::DrawnText& text : recorder.texts) {
                const TRect<int> ink = layout::InkBounds(text);
                if (ink.width == 0) continue;
                const int cx = ink.x + ink.width / 2, cy = ink.y + ink.height / 2;
                if (!box->rect.Contains(cx, cy)) continue;
                ++onBox;
                EXPECT_TRUE(Inside(ink, inner)) << Narrow(text.text) << " inked at " << Describe(ink)
                                                << ", the box's inside its rim at " << Describe(inner);
            }
            EXPECT_GE(onBox, mode.texts);
        }
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, HudTextPlacesTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace
