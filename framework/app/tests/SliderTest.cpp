// The slider: scripted presses and drags, set and step values, the gamepad,
// track drawing, and sizes that leave nothing to divide by.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/Slider.h"
#include "framework/app/tests/WidgetTestKit.h"

namespace {

using namespace widgettest;

class SliderLog : public SliderListener {
public:
    void SliderVal(int id, double value) override { events.push_back(Format("val", id, value)); }
    void SliderReleased(int id, double value) override { events.push_back(Format("released", id, value)); }

    static std::string Format(const char* what, int id, double value) {
        return std::string(what) + " " + std::to_string(id) + " " + std::to_string(value);
    }
    std::vector<std::string> events;
};

using SliderTest = WidgetAppTest;

// A 200 x 20 slider at (100, 100) without images: the thumb is 5 long and
// starts at value x 195.
TEST_F(SliderTest, PressesAndDragsSetTheValue) {
    struct Case {
        const char* script;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        // On the track beside the thumb: the value jumps to x / width.
        {R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 150, "y": 110}},
             {"t": 30, "touch": {"id": 1, "phase": "ended", "x": 150, "y": 110}}])",
         {"val 3 0.250000", "val 3 0.250000", "released 3 0.250000"}},
        // On the thumb, released without moving: the value is reported as it is.
        {R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 102, "y": 110}},
             {"t": 30, "touch": {"id": 1, "phase": "ended", "x": 102, "y": 110}}])",
         {"val 3 0.000000", "released 3 0.000000"}},
        // Dragged by the thumb, grabbed 2 pixels in: (41 - 2) / 195, then past the end.
        {R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 102, "y": 110}},
             {"t": 20, "touch": {"id": 1, "phase": "moved", "x": 141, "y": 110}},
             {"t": 40, "touch": {"id": 1, "phase": "moved", "x": 500, "y": 300}},
             {"t": 60, "touch": {"id": 1, "phase": "ended", "x": 500, "y": 300}}])",
         {"val 3 0.200000", "val 3 1.000000", "val 3 1.000000", "released 3 1.000000"}},
    };
    for (const Case& c : cases) {
        SliderLog log;
        Slider* slider = Add(std::make_unique<Slider>(nullptr, nullptr, 3, &log), 100, 100, 200, 20);
        Play(c.script);
        RunFor(100);
        EXPECT_EQ(log.events, c.events) << c.script;
        EXPECT_FALSE(slider->mDragging);
        EXPECT_EQ(driver->cursors.back(), 0);
        manager()->RemoveWidget(slider);
    }
}

TEST_F(SliderTest, SetAndStepValuesStayWithinRange) {
    SliderLog log;
    Slider slider(nullptr, nullptr, 1, &log);
    slider.SetValue(1.5);
    slider.SetValue(1.0);
    slider.SetValue(-0.5);
    EXPECT_EQ(log.events, (std::vector<std::string>{"val 1 1.000000", "val 1 0.000000"}));

    struct Case {
        int soundId;
        int step;                 // then set with SetStepValue
        double value;             // after it
        std::vector<int> samples; // played
    };
    const Case cases[] = {
        {9, 12, 1.0, {9}},
        {9, -3, 0.0, {9}},
        {9, 4, 0.4, {}}, // no change, no sound
        {-1, 7, 0.7, {}},
    };
    for (const Case& c : cases) {
        app->samples.clear();
        Slider stepped(nullptr, nullptr, 2, nullptr);
        stepped.SetStepMode(10, 4, c.soundId);
        EXPECT_DOUBLE_EQ(stepped.mValue, 0.4);
        EXPECT_TRUE(app->samples.empty()) << "the first step plays no sound";
        stepped.SetStepValue(c.step);
        EXPECT_DOUBLE_EQ(stepped.mValue, c.value) << c.step;
        EXPECT_EQ(app->samples, c.samples) << c.step;
    }
}

TEST_F(SliderTest, GamepadDirectionsMoveTheSelectedSlider) {
    SliderLog log;
    Slider* slider = Add(std::make_unique<Slider>(nullptr, nullptr, 1, &log), 0, 0, 200, 20);
    manager()->SetGamepadSelection(slider, 0);
    manager()->GamepadButtonDown(3, 0, 0);
    for (int i = 0; i < 10; ++i) slider->Update();
    EXPECT_NEAR(slider->mValue, 0.1, 1e-6) << "one gamepad step per update";
    for (int i = 0; i < 200; ++i) slider->Update();
    EXPECT_EQ(slider->mValue, 1.0);
    manager()->GamepadButtonUp(3, 0, 0);
    manager()->GamepadButtonDown(2, 0, 0);
    slider->Update();
    EXPECT_NEAR(slider->mValue, 1.0 - 0.01, 1e-6);
    manager()->SetGamepadSelection(nullptr, 0);
    slider->Update();
    EXPECT_FALSE(slider->mGamepadDecreasing) << "losing the selection releases the buttons";

    // In step mode each press is one step.
    slider->SetStepMode(4, 0, -1);
    manager()->SetGamepadSelection(slider, 0);
    manager()->GamepadButtonDown(3, 0, 0);
    manager()->GamepadButtonDown(3, 0, 0);
    slider->Update();
    EXPECT_DOUBLE_EQ(slider->mValue, 0.5);
}

// A track image of three 10-pixel parts, red, green and blue, tiles its
// middle part between the caps; the clip cuts the last tile.
TEST_F(SliderTest, TheTrackTilesItsMiddlePart) {
    struct Case {
        bool horizontal;
        int length;
        int lastMiddle; // last pixel of the middle along the track
    };
    const Case cases[] = {{true, 100, 89}, {true, 105, 94}, {false, 105, 94}};
    for (const Case& c : cases) {
        auto track = SolidImage(c.horizontal ? 30 : 10, c.horizontal ? 10 : 30, Argb(255, 0, 0));
        for (int i = 0; i < 300; ++i) {
            const int along = c.horizontal ? i % 30 : i / 10;
            if (along >= 10) track->GetBits()[i] = along < 20 ? Argb(0, 255, 0) : Argb(0, 0, 255);
        }
        track->BitsChanged();
        Slider* slider = Add(std::make_unique<Slider>(track.get(), nullptr, 1, nullptr), 0, 0,
                             c.horizontal ? c.length : 10, c.horizontal ? 10 : c.length);
        slider->mHorizontal = c.horizontal;
        slider->SetValue(1); // the thumb sits over the right (bottom) cap
        DrawScreen();
        auto at = [&](int along) { return c.horizontal ? Pixel(along, 5) : Pixel(5, along); };
        EXPECT_TRUE(ColorNear(at(5), Argb(255, 0, 0))) << c.length;
        for (int along = 10; along <= c.lastMiddle; ++along)
            ASSERT_TRUE(ColorNear(at(along), Argb(0, 255, 0))) << along;
        EXPECT_TRUE(ColorNear(at(c.lastMiddle + 1), Argb(0, 0, 255))) << c.length;
        manager()->RemoveWidget(slider);
    }
}

// Degenerate sizes: no width to divide a press by, a track no longer than
// the thumb, no steps, a track image too small for three parts.
TEST_F(SliderTest, DegenerateSizesKeepTheValueFinite) {
    auto tiny = SolidImage(2, 2, Argb(255, 0, 0));
    struct Case {
        int width;
        Image* track;
    };
    const Case cases[] = {{0, nullptr}, {5, nullptr}, {40, tiny.get()}};
    for (const Case& c : cases) {
        Slider slider(c.track, nullptr, 1, nullptr);
        slider.Resize(0, 0, c.width, 10);
        slider.MouseDown(7, 5, 1); // beside the thumb: the value jumps
        slider.MouseUp(7, 5);
        EXPECT_TRUE(std::isfinite(slider.mValue)) << c.width;
        slider.SetValue(0);
        slider.MouseDown(1, 5, 1); // on the thumb: a drag
        slider.MouseDrag(30, 5);
        slider.MouseUp(30, 5);
        EXPECT_TRUE(std::isfinite(slider.mValue)) << c.width;
        EXPECT_GE(slider.mValue, 0);
        EXPECT_LE(slider.mValue, 1);
        slider.SetStepMode(2, 1, -1);
        slider.SetStepMode(0, 3, -1);
        EXPECT_EQ(slider.mValue, 0) << "no steps: the value rests at 0";
        MemoryImage target;
        target.Create(64, 16);
        Graphics g(&target);
        slider.Draw(&g);
    }
}

} // namespace
