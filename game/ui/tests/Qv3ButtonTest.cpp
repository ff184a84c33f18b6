/*
 * Checks how a Qv3Button picks its size and cels from its style, scales to its label, and reports
 * taps to its listener. The fixture binds sheets of known cel sizes first, because the buttons
 * take their rectangles and sizes from those images. Size and cel checks use a bare button with a
 * null listener. Drawing and tap checks put the button in a ButtonPanel, and where enabled buttons
 * matter they step the application until the panel is in STATE_SHOWN.
 */
#include "game/ui/Qv3Button.h"

#include "game/board/LayoutConstants.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/settings/SettingsJson.h"

#include <nlohmann/json.hpp>

namespace gametest {
namespace {

// A panel that records the releases its buttons report.
class ButtonPanel : public Qv3Widget {
public:
    ButtonPanel() : Qv3Widget(7, false, 0) {}
    // Keeps the ids in order of arrival, so a test can tell a missing release from a repeated one.
    void ButtonDepress(int id) override { depressed.push_back(id); }
    std::vector<int> depressed;
};

class Qv3ButtonTest : public GameAppTest {
protected:
    Qv3ButtonTest() {
        // The numbers after the sheet size are columns and rows: 200 by 240 in 1 column and 8 rows
        // gives cels of 200 by 30. The size expectations below follow from these sheets, so
        // changing one here changes them too.
        BindImage(IMAGE_DIALOG_BUTTON_LARGE, CelImage(200, 8 * 30, 1, 8, Argb(0, 0, 255)));
        BindImage(IMAGE_DIALOG_BUTTON_SQUARE_RED, CelImage(40, 80, 1, 2, Argb(255, 0, 0)));
        BindImage(IMAGE_DIALOG_ARROW_INDICATOR, CelImage(60, 20, 2, 1, Argb(0, 255, 0)));
        BindImage(IMAGE_DIALOG_REPLAY, CelImage(50, 100, 1, 2, Argb(0, 255, 0)));
        BindImage(IMAGE_DIALOG_GAMECENTER_LEADERBOARDS, CelImage(64, 32, 2, 1, Argb(9, 9, 9)));
        BindFont(FONT_SUBHEADER);
    }

    // A shown panel holding a button of the style at (100, 100).
    std::pair<ButtonPanel*, Qv3Button*> ShownPanelWithButton(Qv3ButtonType style) {
        // The panel is only added here. The caller has to call Show and, if it needs working
        // buttons, step until STATE_SHOWN.
        ButtonPanel* panel = Add(std::make_unique<ButtonPanel>());
        panel->Resize(0, 0, 400, 400);
        auto* button = new Qv3Button(77, panel, style, false);
        button->Resize(100, 100, 120, 40);
        // The panel gets the raw pointer; the tests do not delete the button themselves.
        panel->AddWidget(button);
        return {panel, button};
    }

    void Tap(int x, int y) {
        Touch touch = widgettest::MakeTouch(x, y, 0);
        manager()->TouchBegan(&touch);
        manager()->TouchEnded(&touch);
    }
};

TEST_F(Qv3ButtonTest, StylesSizeThemselvesByTheirRule) {
    struct Case {
        Qv3ButtonType style;
        int width, height; // requested
        int expectWidth, expectHeight;
    } cases[] = {
        {3, 50, 10, QV3BUTTON_AUTOSCALE_DEFAULT_WIDTH, 30}, // large rule: cel height, minimum width
        {3, 400, 10, 400, 30},
        {7, 10, 10, QV3BUTTON_DROPDOWN_SIZE, QV3BUTTON_DROPDOWN_SIZE},
        {10, 99, 1, QV3BUTTON_DROPDOWN_SIZE, QV3BUTTON_DROPDOWN_SIZE},
        {12, 5, 5, 30, 20},   // cel size of the arrow
        {15, 5, 5, 50, 50},   // cel size of the replay image
        {23, 5, 5, 40, 40},   // cel size of the red square
        {29, 77, 33, 77, 33}, // the requested size
        {24, 80, 25, 80, 25}, // generic without a component image
    };
    for (const Case& c : cases) {
        Qv3Button button(1, nullptr, c.style, false);
        button.Resize(3, 4, c.width, c.height);
        EXPECT_EQ(button.mWidth, c.expectWidth) << "style " << c.style;
        EXPECT_EQ(button.mHeight, c.expectHeight) << "style " << c.style;
        // The box is in the button's own coordinates, so it starts at 0, 0 although the button
        // sits at 3, 4.
        EXPECT_EQ(button.mBoxRect, TRect<int>(0, 0, button.mWidth, button.mHeight));
    }
}

TEST_F(Qv3ButtonTest, LargeStylesTakeTheirCelsFromTheTable) {
    // Both arrays are indexed by style - 3. The styles use neighbouring cels, with the normal one
    // right after the over one: style 4 has normal cel 1 and over cel 0, style 6 has 7 and 6.
    const int normals[] = {5, 1, 3, 7};
    const int overs[] = {4, 0, 2, 6};
    for (int style = 3; style <= 6; ++style) {
        Qv3Button button(1, nullptr, style, false);
        EXPECT_EQ(button.mBoxImage, IMAGE_DIALOG_BUTTON_LARGE);
        EXPECT_EQ(button.mNormalSrc, IMAGE_DIALOG_BUTTON_LARGE->GetCelRect(normals[style - 3]));
        EXPECT_EQ(button.mHoverSrc, IMAGE_DIALOG_BUTTON_LARGE->GetCelRect(overs[style - 3]));
        // Pressed shares the hover cel; these styles have no third picture.
        EXPECT_EQ(button.mPressedSrc, IMAGE_DIALOG_BUTTON_LARGE->GetCelRect(overs[style - 3]));
    }
}

TEST_F(Qv3ButtonTest, ButtonWidthFollowsTheLabel) {
    Qv3Button button(1, nullptr, 3, false);
    // Without a label the answer is 0, not the minimum width.
    EXPECT_EQ(button.GetButtonWidth(), 0);
    button.SetLabel(L"AB"); // 20 wide in the test font
    // The minimum applies only when the text plus its margin falls short of it.
    EXPECT_EQ(button.GetButtonWidth(), std::max(QV3BUTTON_AUTOSCALE_MIN_WIDTH, 20 + QV3BUTTON_AUTOSCALE_TEXT_WIDTH_OFFSET));
    button.SetLabel(std::wstring(40, L'W'));
    // 40 characters of 10 make 400, well past the minimum, and the width is not capped there.
    EXPECT_EQ(button.GetButtonWidth(), 400 + QV3BUTTON_AUTOSCALE_TEXT_WIDTH_OFFSET);
}

// Where the texts of a drawn frame land.
struct TextRecorder : TextObserver {
    // Only the target rectangle is kept. The test compares it with GetAbsPos, so it is taken as
    // screen coordinates.
    void TextDrawn(const Graphics&, Font*, const std::wstring&, const TPoint<int>&, const TRect<int>& rect,
                   const Color&) override {
        rects.push_back(rect);
    }
    std::vector<TRect<int>> rects;
};

TEST_F(Qv3ButtonTest, ALabelWiderThanItsButtonIsDrawnSmallerToFitIt) {
    BindImage(IMAGE_DOCK_SINGLE_BUTTON_BACKGROUND, CelImage(100, 40, 1, 1, Argb(9, 9, 9)));
    // The twenty-letter label measures 200 in the test font, against a requested button width of
    // 120.
    for (const auto& [style, label] : {std::pair{3, L"AB"}, {3, L"WWWWWWWWWWWWWWWWWWWW"}, {25, L"WWWWWWWWWWWWWWWWWWWW"}}) {
        auto [panel, button] = ShownPanelWithButton(style);
        panel->mIsSlidingMenu = false;
        panel->Show();
        // The limit of 60 updates keeps a panel that never finishes showing from hanging the test.
        for (int i = 0; i < 60 && panel->GetWidgetState() != Qv3Widget::STATE_SHOWN; ++i) Step();
        button->SetLabel(label);
        button->LinkUpAssets();
        // The size is requested again after the label and assets have changed, so that the text is
        // drawn against this size.
        button->Resize(100, 100, 120, 40);
        TextRecorder recorder;
        // The observer is global and the recorder is a local. It is set for one frame only, so
        // that one frame's texts are counted and no pointer to the recorder outlives it.
        Graphics::SetTextObserver(&recorder);
        manager()->DrawScreen();
        Graphics::SetTextObserver(nullptr);
        // Taken off the manager so that its label does not add a second text to the next case's
        // frame.
        manager()->RemoveWidget(panel);
        ASSERT_EQ(recorder.rects.size(), 1u) << style;
        const TRect<int> text = recorder.rects.front();
        const TPoint<int> at = button->GetAbsPos();
        EXPECT_GE(text.x, at.x) << style;
        EXPECT_LE(text.x + text.width, at.x + button->mWidth) << style;
        // A short label keeps its size (20 wide in the test font).
        if (std::wstring(label).size() == 2) {
            EXPECT_EQ(text.width, 20);
        }
    }
}

TEST_F(Qv3ButtonTest, AutoScaleGrowsOnLinkUpAndAResizeShrinksUntilTheNextChange) {
    // The last argument turns auto-scaling on: SetLabel alone then sets the width, here 30 * 10
    // plus the text offset, with no Resize call.
    Qv3Button button(1, nullptr, 3, true);
    button.SetLabel(std::wstring(30, L'W'));
    EXPECT_EQ(button.mWidth, 300 + QV3BUTTON_AUTOSCALE_TEXT_WIDTH_OFFSET);
    button.Resize(0, 0, 200, 0);
    EXPECT_EQ(button.mWidth, 200);
    // Even the same text counts as a change and undoes the explicit width of 200.
    button.SetLabel(std::wstring(30, L'W'));
    EXPECT_EQ(button.mWidth, 300 + QV3BUTTON_AUTOSCALE_TEXT_WIDTH_OFFSET);
}

TEST_F(Qv3ButtonTest, StyleNineteenStaysDisabled) {
    Qv3Button button(1, nullptr, 19, false);
    // The style wins over the caller: enabling the button has no effect.
    button.SetDisabled(false);
    EXPECT_TRUE(button.mDisabled);
}

TEST_F(Qv3ButtonTest, GameCenterStylesNeedGameCenter) {
    for (Qv3ButtonType style : {21, 22}) {
        Qv3Button button(1, nullptr, style, false);
        EXPECT_TRUE(button.mDisabled);
        EXPECT_FALSE(button.mVisible);
        EXPECT_FALSE(button.mHitTestable);
        Qv3Button other(2, nullptr, 3, false);
        // Changing the style later has to apply the same rule as the constructor does.
        other.SetType(style);
        EXPECT_TRUE(other.mDisabled && !other.mVisible);
    }
    // The override comes before the next button is built, and that button is then enabled and
    // visible from its constructor on.
    hostkit::settings::Override("sim.gamecenter.available", true);
    Qv3Button button(1, nullptr, 22, false);
    EXPECT_FALSE(button.mDisabled);
    EXPECT_TRUE(button.mVisible);
    // One of two columns of the 64 wide image; the constructor sets the size without a Resize.
    EXPECT_EQ(button.mWidth, 32);
}

TEST_F(Qv3ButtonTest, AReleaseReachesTheListenerOnlyWhileItsButtonsAreEnabled) {
    auto [panel, button] = ShownPanelWithButton(3);
    panel->Show(); // showing: buttons not enabled yet
    panel->AllowSlideIn(true, nullptr);
    // The panel is enabled so that the touch gets through to the button. The press sound proves
    // that it did, which leaves the panel's unfinished showing as the reason for the empty list.
    panel->SetDisabled(false);
    Tap(110, 110);
    EXPECT_TRUE(panel->depressed.empty());
    EXPECT_EQ(app->CountSound(SOUND_BUTTON_PRESS), 1);
    EXPECT_EQ(app->CountSound(SOUND_BUTTON_MOUSEOVER), 0);
    // The button must come back up even when its release is not reported.
    EXPECT_FALSE(button->mIsDown || button->mIsOver);

    for (int i = 0; i < 60 && panel->GetWidgetState() != Qv3Widget::STATE_SHOWN; ++i) Step();
    ASSERT_EQ(panel->GetWidgetState(), Qv3Widget::STATE_SHOWN);
    Tap(110, 110);
    EXPECT_EQ(panel->depressed, std::vector<int>{77});
    // The sound counts run on from the first tap: each tap gave a press sound, but only this one
    // gave a mouse-over sound.
    EXPECT_EQ(app->CountSound(SOUND_BUTTON_PRESS), 2);
    EXPECT_EQ(app->CountSound(SOUND_BUTTON_MOUSEOVER), 1);
    EXPECT_EQ(std::get<2>(app->sounds.back()), 1.0);
}

TEST_F(Qv3ButtonTest, AListenerThatIsNotAGameListenerNeverHearsARelease) {
    struct Plain : ButtonListener {
        void ButtonDepress(int) override { ++releases; }
        int releases = 0;
    } plain;
    auto* button = Add(std::make_unique<Qv3Button>(5, nullptr, 3, false));
    // Set directly on the field, since the button was built with a null listener. Plain implements
    // only ButtonListener, and that is not enough to be told of a release.
    button->mListener = &plain;
    button->Resize(10, 10, 200, 30);
    Tap(20, 20);
    EXPECT_EQ(plain.releases, 0);
}

TEST_F(Qv3ButtonTest, ACustomButtonWithOneCelUsesItForEveryState) {
    auto one = CelImage(30, 10, 1, 1, Argb(1, 2, 3));
    Qv3Button button(1, nullptr, 0, false);
    // A size of -1 by -1 means the cel size, here the whole 30 by 10 image.
    button.SetupCustomButton(one.get(), 5, 6, -1, -1);
    const TRect<int> cel0 = one->GetCelRect(0);
    EXPECT_EQ(button.mNormalSrc, cel0);
    EXPECT_EQ(button.mHoverSrc, cel0);
    EXPECT_EQ(button.mPressedSrc, cel0);
    EXPECT_EQ(button.mDisabledSrc, cel0);
    EXPECT_EQ(button.mWidth, 30);
    EXPECT_EQ(button.mHeight, 10);
    auto two = CelImage(30, 20, 1, 2, Argb(1, 2, 3));
    button.SetupCustomButton(two.get(), 0, 0, 40, 5);
    // With a second cel in the image, hovering switches to it.
    EXPECT_EQ(button.mHoverSrc, two->GetCelRect(1));
    EXPECT_EQ(button.mHeight, 10); // the cel height is at least the requested one
}

TEST_F(Qv3ButtonTest, TheArrowLookDrawsItsNormalCelCentred) {
    // Cel 0 (left half) red, cel 1 (right half) green: style 12 draws cel 1.
    auto arrow = CelImage(60, 20, 2, 1, Argb(0, 255, 0));
    // Each row is 60 pixels long, and the first 30 of them belong to cel 0.
    for (int y = 0; y < 20; ++y) std::fill_n(arrow->GetBits() + y * 60, 30, Argb(255, 0, 0));
    // The pixels were written straight into the buffer, so the image has to be told before it is
    // drawn.
    arrow->BitsChanged();
    BindImage(IMAGE_DIALOG_ARROW_INDICATOR, std::move(arrow));
    for (Qv3ButtonType style : {12}) {
        auto [panel, button] = ShownPanelWithButton(style);
        panel->mIsSlidingMenu = false;
        panel->Show();
        for (int i = 0; i < 60 && panel->GetWidgetState() != Qv3Widget::STATE_SHOWN; ++i) Step();
        // The requested 0 by 0 is replaced by the cel size of 30 by 20, so the button covers x 10
        // to 40 and y 10 to 30.
        button->Resize(10, 10, 0, 0);
        // The screen is blacked out so that a green pixel can only come from this draw.
        std::fill(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), Argb(0, 0, 0));
        screen.BitsChanged();
        manager()->DrawScreen();
        // The pixel at 20, 20 lies inside the button, in the left half of the cel. It would be red
        // if cel 0 had been drawn.
        EXPECT_TRUE(widgettest::ColorNear(screen.GetBits()[20 * screen.GetWidth() + 20], Argb(0, 255, 0))) << style;
        panel->Hide();
        manager()->RemoveWidget(panel);
    }
}

} // namespace
} // namespace gametest
