// The continue offer's picture (Diamond Mine's extra seconds) as a player
// sees it over the game, on the built content at each screen mode, read back
// from the frame: where it shows is where the frame differs from the same
// frame drawn without it. It stands inside the offer's frame beside its
// buttons, whose labels it leaves clear. The offer widened for it wraps its
// text with no word alone on the last line.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/menus/tests/LayoutChecks.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/diamondmine/DigBoard.h"

namespace {

using namespace Vilo;
using playthrough::Describe;
using playthrough::ScreenModePlayThroughTest;
using playthrough::ScreenRect;

class ContinueOfferPictureTest : public ScreenModePlayThroughTest {
protected:
    // In a Diamond Mine game, the offer the end of a game with a continue
    // left makes, opened and standing at full size.
    void OpenOffer() {
        ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
        app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
        ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mDiamondMineButton, DigBoard::kGameMode));
        AnswerDialogs();
        RunFor(3000);
        AnswerDialogs(); // the mine's opening tip
        offer = app->DoDigBoardGameOverIAPDialog(0);
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(RunUntil([&] { return offer->mSlideInDone; }, 5000));
        RunFor(1000); // the opening's fade and zoom over
        ASSERT_EQ(offer->mDecorImages.size(), 1u);
    }
    Qv3Dialog* offer = nullptr;
};

TEST_P(ContinueOfferPictureTest, ThePictureStandsInsideTheOfferClearOfItsButtons) {
    ASSERT_NO_FATAL_FAILURE(OpenOffer());

    const int width = screen.GetWidth(), height = screen.GetHeight();
    Qv3Widget::mDialogBoxDrawnThisFrame = 0;
    app->mWidgetManager->DrawScreen();
    const std::vector<uint32_t> with(screen.GetBits(), screen.GetBits() + width * height);
    const std::vector<Image*> pictures = offer->mDecorImages;
    const float angle = offer->mDecorAngle;
    offer->SetDecorImages({}, angle);
    Qv3Widget::mDialogBoxDrawnThisFrame = 0;
    app->mWidgetManager->DrawScreen();
    offer->SetDecorImages(pictures, angle);

    // The dialog inside its frame, where its answers stand.
    const int border = MENU_INSIDE_CLIPPING_OFFSET_LEFT;
    const TRect<int> outer = ScreenRect(offer);
    const TRect<int> dialog(outer.x + border, outer.y + border, outer.width - 2 * border, outer.height - 2 * border);
    std::vector<TRect<int>> buttons;
    for (DialogButton* button : offer->mButtons) buttons.push_back(ScreenRect(button));
    int shown = 0, outside = 0, onButtons = 0;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (with[static_cast<size_t>(y) * width + x] == screen.GetBits()[y * width + x]) continue;
            ++shown;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (!dialog.Contains(x, y)) ++outside;
            for (const TRect<int>& button : buttons)
                if (button.Contains(x, y)) ++onButtons;
        }
    const TRect<int> picture(left, top, right - left + 1, bottom - top + 1);
    EXPECT_GT(shown, 0) << "the picture does not show";
    EXPECT_EQ(outside, 0) << "the picture at " << Describe(picture) << " reaches out of the offer's inside at "
                          << Describe(dialog);
    EXPECT_EQ(onButtons, 0) << "the picture at " << Describe(picture) << " covers the buttons at "
                            << Describe(buttons.front()) << " and " << Describe(buttons.back());
    Tap(offer->mSecondButton);
}

// The lines of the offer's text as drawn, top to bottom: the last holds
// more than its last word.
TEST_P(ContinueOfferPictureTest, TheWidenedOfferLeavesNoWordAloneOnItsLastLine) {
    ASSERT_NO_FATAL_FAILURE(OpenOffer());
    layout::FrameRecorder recorder(&screen);
    recorder.Start(0);
    Qv3Widget::mDialogBoxDrawnThisFrame = 0;
    app->mWidgetManager->DrawScreen();
    recorder.Stop();
    const TRect<int> message = ScreenRect(offer->mMessageLabel);
    const std::wstring& words = offer->mMessageLabel->mText;
    std::vector<layout::DrawnText> lines;
    for (const layout::DrawnText& text : recorder.texts)
        if (message.Contains(text.rect.x + text.rect.width / 2, text.rect.y + text.rect.height / 2) &&
            words.find(text.text) != std::wstring::npos)
            lines.push_back(text);
    ASSERT_GE(lines.size(), 2u) << "the text " << Narrow(words) << " is not wrapped";
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.rect.y < b.rect.y; });
    const std::wstring last = lines.back().text.substr(0, lines.back().text.find_last_not_of(L' ') + 1);
    EXPECT_NE(last.find(L' '), std::wstring::npos)
        << "\"" << Narrow(last) << "\" stands alone under \"" << Narrow(lines[lines.size() - 2].text) << "\"";
    Tap(offer->mSecondButton);
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, ContinueOfferPictureTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace
