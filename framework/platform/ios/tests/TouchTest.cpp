// Touch rules of the app driver (multitouch off and on, focus, cancel) and
// typed text reaching the focused widget, "." included.

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "framework/app/ViloAppBase.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/Touch.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/events/Events.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

using ::testing::ElementsAre;

// Notes every touch the application is given as "<what> <finger>".
class TouchApp : public ViloAppBase {
public:
    TouchApp() { mAutoStartLoadingThread = false; }
    void TouchBegan(Touch* t) override { Note("began", t); }
    void TouchMoved(Touch* t) override { Note("moved", t); }
    void TouchEnded(Touch* t) override { Note("ended", t); }
    void TouchesCanceled() override { seen.push_back("cancelled"); }
    void Note(const char* what, const Touch* t) {
        seen.push_back(std::string(what) + " " + static_cast<const char*>(t->mTouchHandle));
    }
    std::vector<std::string> seen;
};

class TouchTest : public hostkit::testing::HostTest {
protected:
    TouchTest() {
        driver = static_cast<iPhoneOSAppDriver*>(app.mAppDriver);
        driver->InitPreAppLaunch();
    }
    // A platform touch of a finger ("A", "B") at x.
    static Touch Finger(const char* name, int x) {
        Touch t;
        t.mTouchHandle = name;
        t.mX = x;
        return t;
    }
    void Began(const char* name) {
        Touch t = Finger(name, 1);
        driver->TouchBegan(&t);
    }
    void Moved(const char* name) {
        Touch t = Finger(name, 2);
        driver->TouchMoved(&t);
    }
    void Ended(const char* name) {
        Touch t = Finger(name, 3);
        driver->TouchEnded(&t);
    }
    std::vector<std::string> Active() const {
        std::vector<std::string> names;
        for (const Touch& t : driver->mActiveTouches) names.push_back(static_cast<const char*>(t.mTouchHandle));
        return names;
    }

    TouchApp app;
    iPhoneOSAppDriver* driver = nullptr;
};

TEST_F(TouchTest, WithoutMultitouchOnlyTheFirstFingerIsReported) {
    driver->mMultiTouch = false;
    Began("A");
    Began("B");
    Moved("B");
    Ended("A");
    Moved("B");
    EXPECT_THAT(app.seen, ElementsAre("began A", "ended A"));
    EXPECT_THAT(Active(), ElementsAre("B"));
    Ended("B"); // not the primary finger: not reported
    Began("C"); // the slot is free again
    EXPECT_THAT(app.seen, ElementsAre("began A", "ended A", "began C"));
}

TEST_F(TouchTest, FocusWithholdsTouchesButKeepsTrackingThem) {
    driver->mFocusLost = true;
    Began("A");
    EXPECT_TRUE(app.seen.empty());
    EXPECT_THAT(Active(), ElementsAre("A"));
    driver->mFocusLost = false;
    Moved("X"); // unknown finger: reported, the list unchanged
    Ended("A"); // an end without its begin
    EXPECT_THAT(app.seen, ElementsAre("moved X", "ended A"));
    EXPECT_TRUE(Active().empty());
    driver->TouchesCanceled();
    driver->TouchesCanceled(); // reaches the application even with nothing to cancel
    EXPECT_THAT(app.seen, ElementsAre("moved X", "ended A", "cancelled", "cancelled"));
}

// The focused widget's keys and characters.
class KeyTakingWidget : public Widget {
public:
    void KeyDown(KeyCode code) override { seen.push_back("down " + std::to_string(code)); }
    void KeyChar(wchar_t ch) override { seen.push_back(std::string("char ") + static_cast<char>(ch)); }
    std::vector<std::string> seen;
};

TEST_F(TouchTest, ScriptedTextTypesAFullStopAsACharacter) {
    KeyTakingWidget field;
    app.mWidgetManager->AddWidget(&field);
    app.mWidgetManager->SetFocus(&field);
    ASSERT_TRUE(hostkit::events::Play(nlohmann::json::parse(R"([{"t": 0, "text": "a."}, {"t": 0, "key": 8}])")));
    driver->UpdateAppStep(nullptr);
    EXPECT_THAT(field.seen, ElementsAre("down 97", "char a", "char .", "down 8", "char \b"));
    app.mWidgetManager->RemoveWidget(&field);
}

} // namespace
} // namespace Vilo
