// Buttons, dialog buttons, hyperlinks and check boxes, pressed by scripted
// touches through the running application and drawn onto the screen image.

#include <string>
#include <vector>

#include "framework/app/ButtonWidget.h"
#include "framework/app/Checkbox.h"
#include "framework/app/DialogButton.h"
#include "framework/app/HyperlinkWidget.h"
#include "framework/app/tests/WidgetTestKit.h"

namespace {

using namespace widgettest;

// Records the button events in order, ticks counted apart.
class ButtonLog : public ButtonListener {
public:
    void ButtonPress(int id, int clickCount) override {
        events.push_back("press " + std::to_string(id) + " x" + std::to_string(clickCount));
    }
    void ButtonDepress(int id) override { events.push_back("depress " + std::to_string(id)); }
    void ButtonDownTick(int) override { ++ticks; }
    void ButtonMouseEnter(int id) override { events.push_back("enter " + std::to_string(id)); }
    void ButtonMouseLeave(int id) override { events.push_back("leave " + std::to_string(id)); }

    std::vector<std::string> events;
    int ticks = 0;
};

class CheckLog : public CheckboxListener {
public:
    void CheckboxChecked(int id, bool checked) override {
        events.push_back(std::to_string(id) + (checked ? " on" : " off"));
    }
    std::vector<std::string> events;
};

using ButtonWidgetTest = WidgetAppTest;

TEST_F(ButtonWidgetTest, ATapPressesAndAReleaseOutsideCancels) {
    struct Case {
        const char* script;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 110, "y": 110}},
             {"t": 50, "touch": {"id": 1, "phase": "ended", "x": 112, "y": 111}}])",
         {"enter 7", "press 7 x1", "depress 7", "leave 7"}},
        {R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 110, "y": 110}},
             {"t": 20, "touch": {"id": 1, "phase": "moved", "x": 300, "y": 300}},
             {"t": 50, "touch": {"id": 1, "phase": "ended", "x": 300, "y": 300}}])",
         {"enter 7", "press 7 x1", "leave 7"}},
    };
    for (const Case& c : cases) {
        ButtonLog log;
        ButtonWidget* button = Add(std::make_unique<ButtonWidget>(7, &log), 100, 100, 50, 20);
        Play(c.script);
        RunFor(100);
        EXPECT_EQ(log.events, c.events) << c.script;
        EXPECT_GE(log.ticks, 1) << "ticks while held over the button";
        EXPECT_FALSE(button->mIsDown);
        manager()->RemoveWidget(button);
    }
}

TEST_F(ButtonWidgetTest, ControlsWithoutListenersTakeTouches) {
    ButtonWidget* button = Add(std::make_unique<ButtonWidget>(1, nullptr), 0, 0, 50, 20);
    Checkbox* box = Add(std::make_unique<Checkbox>(nullptr, nullptr, 2, nullptr), 100, 0, 20, 20);
    Play(R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 10, "y": 10}},
             {"t": 30, "touch": {"id": 1, "phase": "ended", "x": 10, "y": 10}},
             {"t": 40, "touch": {"id": 1, "phase": "began", "x": 105, "y": 5}},
             {"t": 60, "touch": {"id": 1, "phase": "ended", "x": 105, "y": 5}}])");
    RunFor(100);
    EXPECT_FALSE(button->mIsDown);
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(ButtonWidgetTest, TheOverImageFadesInStepsPerUpdate) {
    struct Case {
        double outStep, inStep;
        bool enter;     // enter (fade in) rather than leave (fade out)
        double initial; // fade level right after the enter or leave
        int updates;    // updates until the fade ends
        double final;
    };
    const Case cases[] = {
        {0.0625, 0, false, 0.625, 10, 0},
        {0.125, 0, false, 1.0, 8, 0},
        {0, 0.25, true, 0, 4, 1.0},
    };
    for (const Case& c : cases) {
        ButtonLog log;
        ButtonWidget button(1, &log);
        button.mHoverFadeOutStep = c.outStep;
        button.mHoverFadeInStep = c.inStep;
        button.mIsOver = c.enter;
        if (c.enter)
            button.MouseEnter();
        else
            button.MouseLeave();
        EXPECT_DOUBLE_EQ(button.mHoverFade, c.initial);
        for (int i = 1; i < c.updates; ++i) button.Update();
        EXPECT_NE(button.mHoverFade, c.final) << "one update before the end";
        button.Update();
        EXPECT_DOUBLE_EQ(button.mHoverFade, c.final);
    }
}

TEST_F(ButtonWidgetTest, TheBevelButtonDrawsItsLabelCentred) {
    ButtonWidget* button = Add(std::make_unique<ButtonWidget>(1, nullptr), 10, 20, 100, 30);
    button->SetFont(&font);
    button->mLabel = L"ab"; // 20 pixels: drawn at (40, 19), cells from (41, 11)
    DrawScreen();
    EXPECT_TRUE(ColorNear(Pixel(10, 20), Argb(255, 255, 255))) << "light edge top left";
    EXPECT_TRUE(ColorNear(Pixel(109, 49), Argb(0, 0, 0))) << "dark edge bottom right";
    EXPECT_TRUE(ColorNear(Pixel(12, 22), Argb(212, 212, 212))) << "background";
    EXPECT_TRUE(ColorNear(Pixel(10 + 41, 20 + 11), Argb(0, 0, 0))) << "first cell of the label";
    EXPECT_TRUE(ColorNear(Pixel(10 + 40, 20 + 11), Argb(212, 212, 212)));
    EXPECT_TRUE(ColorNear(Pixel(10 + 58, 20 + 18), Argb(0, 0, 0))) << "last pixel of the second cell";
    EXPECT_TRUE(ColorNear(Pixel(10 + 59, 20 + 18), Argb(212, 212, 212)));
}

TEST_F(ButtonWidgetTest, StateImagesFollowThePressAndItsInversion) {
    auto normal = SolidImage(20, 10, Argb(255, 0, 0));
    auto pressed = SolidImage(20, 10, Argb(0, 0, 255));
    ButtonWidget* button = Add(std::make_unique<ButtonWidget>(1, nullptr), 0, 0, 20, 10);
    button->mNormalImage = normal.get();
    button->mPressedImage = pressed.get();
    struct Case {
        bool held, invert;
        uint32_t color;
    };
    const Case cases[] = {
        {false, false, Argb(255, 0, 0)},
        {true, false, Argb(0, 0, 255)},
        {false, true, Argb(0, 0, 255)},
        {true, true, Argb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        button->mIsDown = button->mIsOver = c.held;
        button->mInvertPress = c.invert;
        DrawScreen();
        EXPECT_TRUE(ColorNear(Pixel(5, 5), c.color)) << c.held << c.invert;
    }
}

TEST_F(ButtonWidgetTest, ADialogButtonTakesItsLooksFromThreeCels) {
    auto cels = SolidImage(30, 10, Argb(255, 0, 0));
    cels->mCelCols = 3;
    DialogButton three(cels.get(), 1, nullptr);
    EXPECT_EQ(three.mNormalSrc, TRect<int>(0, 0, 10, 10));
    EXPECT_EQ(three.mHoverSrc, TRect<int>(10, 0, 10, 10));
    EXPECT_EQ(three.mPressedSrc, TRect<int>(20, 0, 10, 10));
    EXPECT_TRUE(three.mShowFingerOnHover);

    // One look: the whole box moves one pixel right and down when pressed.
    auto box = SolidImage(9, 9, Argb(0, 255, 0));
    DialogButton* one = Add(std::make_unique<DialogButton>(box.get(), 2, nullptr), 0, 0, 30, 20);
    EXPECT_EQ(one->mNormalSrc.width, 0);
    DrawScreen();
    EXPECT_TRUE(ColorNear(Pixel(0, 0), Argb(0, 255, 0)));
    one->mIsDown = one->mIsOver = true;
    DrawScreen();
    EXPECT_TRUE(ColorNear(Pixel(0, 0), Argb(0, 0, 0)));
    EXPECT_TRUE(ColorNear(Pixel(1, 1), Argb(0, 255, 0)));
}

TEST_F(ButtonWidgetTest, AHyperlinkUnderlinesItsLabel) {
    for (int rows : {0, 2}) {
        HyperlinkWidget* link = Add(std::make_unique<HyperlinkWidget>(1, nullptr), 0, 0, 100, 30);
        link->SetFont(&font);
        link->mLabel = L"abc";            // 30 wide at x 35, baseline (30 + 10) / 2 - 1 = 19
        link->mLinkColor = Color(0, 0, 255);
        link->mUnderlineRows = rows;
        DrawScreen();
        EXPECT_TRUE(ColorNear(Pixel(36, 11), Argb(0, 0, 255))) << "first cell";
        EXPECT_TRUE(ColorNear(Pixel(35, 22), rows > 0 ? Argb(0, 0, 255) : Argb(0, 0, 0))) << rows;
        EXPECT_TRUE(ColorNear(Pixel(64, 23), rows > 1 ? Argb(0, 0, 255) : Argb(0, 0, 0))) << rows;
        EXPECT_TRUE(ColorNear(Pixel(35, 24), Argb(0, 0, 0))) << rows;
        manager()->RemoveWidget(link);
    }
}

TEST_F(ButtonWidgetTest, ACheckBoxTogglesOnEveryRelease) {
    CheckLog log;
    Checkbox* box = Add(std::make_unique<Checkbox>(nullptr, nullptr, 4, &log), 10, 10, 20, 20);
    // A tap, then a press dragged off the box: both releases toggle.
    Play(R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 15, "y": 15}},
             {"t": 20, "touch": {"id": 1, "phase": "ended", "x": 15, "y": 15}},
             {"t": 40, "touch": {"id": 1, "phase": "began", "x": 15, "y": 15}},
             {"t": 50, "touch": {"id": 1, "phase": "moved", "x": 200, "y": 200}},
             {"t": 60, "touch": {"id": 1, "phase": "ended", "x": 200, "y": 200}}])");
    RunFor(100);
    EXPECT_EQ(log.events, (std::vector<std::string>{"4 on", "4 off"}));
    box->SetChecked(true, false);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(log.events.size(), 2u) << "a silent change";
    box->GamepadButtonDown(6, 0, 1);
    EXPECT_TRUE(box->IsChecked()) << "flag bit 0 makes the press ignored";
    box->GamepadButtonDown(6, 0, 0);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(log.events.back(), "4 off");

    // Drawn without images: frame, fill and, when checked, a cross.
    box->SetChecked(true, false);
    DrawScreen();
    EXPECT_TRUE(ColorNear(Pixel(10, 10), Argb(255, 255, 255)));
    EXPECT_TRUE(ColorNear(Pixel(11, 12), Argb(80, 80, 80)));
    EXPECT_TRUE(ColorNear(Pixel(15, 15), Argb(255, 255, 0)));
}

TEST_F(ButtonWidgetTest, GamepadButtonSixPressesTheSelectedButton) {
    ButtonLog log;
    ButtonWidget* button = Add(std::make_unique<ButtonWidget>(3, &log), 0, 0, 50, 20);
    manager()->SetGamepadSelection(button, 0);
    EXPECT_TRUE(button->mIsOver);
    manager()->GamepadButtonDown(6, 0, 1);
    EXPECT_TRUE(log.events.empty());
    manager()->GamepadButtonDown(6, 2, 0);
    manager()->GamepadButtonUp(6, 2, 0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"press 3 x1", "depress 3"}));
    EXPECT_EQ(button->mGamepadPlayer, 2);
    EXPECT_FALSE(button->mIsDown);
}

} // namespace
