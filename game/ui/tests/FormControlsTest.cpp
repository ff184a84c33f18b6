/*
 * Drives a check box, a slider and an edit field on the test screen and checks what they report
 * and how they lay themselves out. The check box and the edit field get their touches through the
 * widget manager, so finding the widget under the finger takes part; the slider's handlers are
 * called directly, in its own coordinates. Two listeners log the calls in order. Each test ends by
 * drawing the screen, so that painting runs too, though no pixel is compared.
 */
#include "game/board/LayoutConstants.h"
#include "game/ui/Qv3Checkbox.h"
#include "game/ui/Qv3EditWidget.h"
#include "game/ui/Qv3Slider.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class CheckLog : public CheckboxListener {
public:
    void CheckboxChecked(int id, bool on) override { events.emplace_back(id, on); }
    std::vector<std::pair<int, bool>> events;
};

using FormControlsTest = GameAppTest;

TEST_F(FormControlsTest, ACheckBoxTogglesOnEachReleaseWithATick) {
    CheckLog log;
    // The size asked for, 999 by 999, gives way to the fixed one, and 100, 100 becomes the centre
    // instead of the corner, so both touches below land on the box.
    Qv3Checkbox* box = Add(std::make_unique<Qv3Checkbox>(8, &log, -1, -1), 100, 100, 999, 999);
    EXPECT_EQ(box->GetRect(), TRect<int>(100 - QV3CHECKBOX_SIZE / 2, 100 - QV3CHECKBOX_SIZE / 2, QV3CHECKBOX_SIZE,
                                         QV3CHECKBOX_SIZE));
    Touch touch = widgettest::MakeTouch(100, 100, 0);
    manager()->TouchBegan(&touch);
    EXPECT_TRUE(log.events.empty()); // a press alone changes nothing
    manager()->TouchEnded(&touch);
    Touch second = widgettest::MakeTouch(101, 101, 2.0);
    manager()->TouchBegan(&second);
    manager()->TouchEnded(&second);
    EXPECT_EQ(log.events, (std::vector<std::pair<int, bool>>{{8, true}, {8, false}}));
    EXPECT_EQ(app->CountSound(SOUND_TICK), 2);
    EXPECT_FALSE(box->IsChecked());
    // This device does not grey disabled boxes.
    box->SetDisabled(true);
    EXPECT_EQ(box->mGreyed, BOOL_IPHONE_TRUE != 0);
    manager()->DrawScreen();
}

TEST_F(FormControlsTest, ASliderCentresOnItsYGreysAtZeroAndKeepsTheGrab) {
    // Three rows of cels in 60 pixels make a handle of 20 by 20; that width is the 20 taken off
    // the thumb's travel further down.
    BindImage(IMAGE_DIALOG_SLIDER_BAR_HANDLE, CelImage(20, 60, 1, 3, Argb(255, 255, 255)));
    BindImage(IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL, CelImage(30, 10, 1, 1, Argb(0, 255, 0)));
    BindImage(IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL_UNSELECTE, CelImage(30, 10, 1, 1, Argb(90, 90, 90)));
    Qv3Slider* slider = Add(std::make_unique<Qv3Slider>(3, nullptr), 50, 200, 220, 0);
    EXPECT_EQ(slider->mY, 200 - QV3SLIDER_HEIGHT / 2);
    EXPECT_EQ(slider->mHeight, QV3SLIDER_HEIGHT);
    slider->LinkUpAssets();
    EXPECT_EQ(slider->mTrackImage, IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL_UNSELECTE);
    slider->SetValue(0.5);
    slider->LinkUpAssets();
    EXPECT_EQ(slider->mTrackImage, IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL);
    // Grab 5 pixels right of the thumb's left edge (thumb at 0.5 * (220 - 20) = 100).
    slider->MouseDown(105, 10, 1);
    EXPECT_TRUE(slider->mDragging);
    EXPECT_EQ(slider->mGrabX, 5);
    slider->TouchesCanceled();
    EXPECT_FALSE(slider->mDragging);
    manager()->DrawScreen();
}

// Logs a gain as the id and a loss as its negative, 4 and -4 here, so an id of 0 could not tell
// them apart.
class FocusLog : public Qv3EditListener {
public:
    void EditWidgetGotFocus(int id) override { events.push_back(id); }
    void EditWidgetLostFocus(int id) override { events.push_back(-id); }
    std::vector<int> events;
};

TEST_F(FormControlsTest, TheEditFieldKeepsItsHeightAndReportsFocus) {
    BindFont(FONT_SUBHEADER);
    FocusLog log;
    Qv3EditWidget* field = Add(std::make_unique<Qv3EditWidget>(4, &log), 10, 10, 300, 7);
    EXPECT_EQ(field->mHeight, EDITWIDGET_HEIGHT);
    Touch touch = widgettest::MakeTouch(20, 20, 0);
    manager()->TouchBegan(&touch);
    manager()->TouchEnded(&touch);
    EXPECT_EQ(manager()->mFocusWidget, field);
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front(), 4);
    // The touch above has given the field the focus; the scripted text arrives only while the
    // clock runs.
    Play(R"([{"t": 0, "text": "Ann"}])");
    RunFor(50);
    EXPECT_EQ(field->mText, L"Ann");
    manager()->SetFocus(nullptr);
    EXPECT_EQ(log.events.back(), -4);
    manager()->DrawScreen();
}

} // namespace
} // namespace gametest
