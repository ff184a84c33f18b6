// The level and the score of Classic and Zen as a player sees them, on the
// built content at each screen mode: each is written inside the score box
// the board draws for its mode.

#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "game/app/Res.h"
#include "game/menus/tests/PlayThroughTestKit.h"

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

INSTANTIATE_TEST_SUITE_P(ScreenModes, HudTextPlacesTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace
