/*
 * Checks the simulated interface by driving it through its public calls and the sim functions:
 * screen and status bar, view tree, rotation, text fields, clear button and home indicator.
 * Rotating and Filter log the callbacks they receive as short strings, so a test can compare
 * order, arguments and times in one go. Rotation begins in the call that asks for it and ends only
 * once the run loop has carried the clock past its duration. The key window, status bar, first
 * responder and settings are shared, so each test builds on the state its fixture starts with.
 */
#include "hostkit/ui/Ui.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/events/Events.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace hostkit::ui {
namespace {

using ::testing::ElementsAre;

class UiTest : public hostkit::testing::HostTest {};

// The visible status bar takes 20 points off the top, so the frame starts at y 20 and is 768 - 20
// = 748 high. Hiding it gives the strip back.
TEST_F(UiTest, ScreenFactsComeFromSettingsAndTheStatusBarTakesItsStrip) {
    EXPECT_EQ(Screen::Main().Bounds(), (Rect{0, 0, 1024, 768}));
    EXPECT_EQ(Screen::Main().Scale(), 2.0f);
    EXPECT_EQ(Screen::Main().ApplicationFrame(), (Rect{0, 20, 1024, 748}));
    StatusBar::SetHidden(true);
    EXPECT_EQ(Screen::Main().ApplicationFrame(), (Rect{0, 0, 1024, 768}));
    // Screen was already queried above, so these overrides must also reach values that have been
    // read once.
    settings::Override("screen.points", nlohmann::json::array({960, 640}));
    settings::Override("screen.scale", 1.0);
    EXPECT_EQ(Screen::Main().Bounds(), (Rect{0, 0, 960, 640}));
    EXPECT_EQ(Screen::Main().Scale(), 1.0f);
}

TEST_F(UiTest, AnInfoDictionaryThatHidesTheStatusBarHidesItFromLaunch) {
    // The dictionary is written before the first status bar query of this test. A later
    // SetHidden(false) wins over it.
    roots.WriteContent("Info.json", R"({"UIStatusBarHidden": true})");
    EXPECT_TRUE(StatusBar::Hidden());
    EXPECT_EQ(Screen::Main().ApplicationFrame(), (Rect{0, 0, 1024, 768}));
    StatusBar::SetHidden(false);
    EXPECT_EQ(Screen::Main().ApplicationFrame(), (Rect{0, 20, 1024, 748}));
}

TEST_F(UiTest, ViewsLeaveTheirParentsWhenMovedOrDestroyed) {
    View a, b;
    {
        // The child dies before both parents, so the check after this scope shows that its
        // destructor took it out of b.
        View child;
        a.AddSubview(&child);
        b.AddSubview(&child); // moves
        EXPECT_TRUE(a.Children().empty());
        EXPECT_THAT(b.Children(), ElementsAre(&child));
        EXPECT_EQ(child.Superview(), &b);
    }
    EXPECT_TRUE(b.Children().empty());
    // Now the parent dies first. The orphan lives on the stack, so a parent must clear the link to
    // its subviews and never delete them.
    auto parent = std::make_unique<View>();
    View orphan;
    parent->AddSubview(&orphan);
    parent.reset();
    EXPECT_EQ(orphan.Superview(), nullptr);
}

struct Rotating : ViewController {
    std::vector<std::string> log;
    void WillRotate(int to, double seconds) override {
        // Seconds are logged as whole milliseconds, so 0.3 becomes 300, followed by the clock's
        // time at the call.
        log.push_back("will " + std::to_string(to) + " " + std::to_string(static_cast<int>(seconds * 1000)) + " at "
                      + std::to_string(clock::MonotonicMs()));
    }
    void DidRotate(int from) override {
        log.push_back("did " + std::to_string(from) + " at " + std::to_string(clock::MonotonicMs()));
    }
};

TEST_F(UiTest, RotationAsksTheRootControllerAndEndsOnTheClock) {
    Rotating root;
    Window::Key().SetRootViewController(&root);
    EXPECT_THAT(Window::Key().Children(), ElementsAre(root.view()));
    EXPECT_EQ(root.view()->frame, Screen::Main().Bounds());
    // The expected log needs exact times: the clock must not move between this reading and the
    // turn, and RunFor(300) must bring it to t0 + 300 for the did entry.
    const uint64_t t0 = clock::MonotonicMs();
    EXPECT_FALSE(sim::RotateTo(kPortrait, 0.3)); // not allowed
    EXPECT_FALSE(sim::RotateTo(kLandscapeRight, 0.3)); // already there
    EXPECT_TRUE(sim::RotateTo(kLandscapeLeft, 0.3));
    // The status bar has the new orientation at once, before DidRotate is due.
    EXPECT_EQ(StatusBar::Orientation(), kLandscapeLeft);
    runloop::testing::RunFor(300);
    // WillRotate is given the new orientation (4, landscape left) and DidRotate the old one (3,
    // landscape right).
    EXPECT_THAT(root.log, ElementsAre("will 4 300 at " + std::to_string(t0), "did 3 at " + std::to_string(t0 + 300)));
}

// A controller that does not turn at all, or refuses one orientation it
// lists, keeps the interface where it is.
TEST_F(UiTest, RotationNeedsTheControllersConsent) {
    struct Fixed : Rotating {
        bool turns = false;
        // No orientation used here is 0, so 0 refuses none.
        int refused = 0;
        bool ShouldAutorotate() const override { return turns; }
        bool ShouldAutorotateTo(int orientation) const override { return orientation != refused; }
    } root;
    Window::Key().SetRootViewController(&root);
    EXPECT_FALSE(sim::RotateTo(kLandscapeLeft, 0.1));
    root.turns = true;
    root.refused = kLandscapeLeft;
    EXPECT_FALSE(sim::RotateTo(kLandscapeLeft, 0.1));
    EXPECT_EQ(StatusBar::Orientation(), kLandscapeRight);
    // Consent is asked before anything is announced, so a refused turn logs no WillRotate either.
    EXPECT_TRUE(root.log.empty());
    root.refused = 0;
    EXPECT_TRUE(sim::RotateTo(kLandscapeLeft, 0.1));
}

TEST_F(UiTest, DestroyedRootControllerIsForgotten) {
    {
        Rotating root;
        Window::Key().SetRootViewController(&root);
        // The turn starts but the clock is not run, so its end is still pending when the
        // controller is destroyed.
        EXPECT_TRUE(sim::RotateTo(kLandscapeLeft, 0.1));
    }
    EXPECT_EQ(Window::Key().RootViewController(), nullptr);
    EXPECT_TRUE(Window::Key().Children().empty());
    runloop::testing::RunFor(200); // the pending DidRotate finds no controller
}

// Logs each change as "change location,length size", where size counts the characters put in. The
// entry is written before the verdict, so refused changes appear too. Only a replacement that is
// exactly "x" is refused.
struct Filter : TextFieldDelegate {
    std::vector<std::string> calls;
    bool allowEnd = true;
    bool ShouldChangeCharacters(TextField&, size_t location, size_t length, const std::u32string& r) override {
        calls.push_back("change " + std::to_string(location) + "," + std::to_string(length) + " " + std::to_string(r.size()));
        return r != U"x";
    }
    bool ShouldReturn(TextField&) override {
        calls.push_back("return");
        return true;
    }
    bool ShouldEndEditing(TextField&) override { return allowEnd; }
};

TEST_F(UiTest, TextFieldTakesTypingThroughItsDelegateWhileFirstResponder) {
    TextField field;
    Filter filter;
    field.SetDelegate(&filter);
    sim::Type(U"lost"); // no first responder
    EXPECT_TRUE(filter.calls.empty());
    ASSERT_TRUE(field.BecomeFirstResponder());
    EXPECT_TRUE(events::KeyboardShown());
    // Each character is its own change. "a" goes in at 0, "x" is refused at 1, so "." is also
    // offered at 1 and gives "a.". The backspace replaces one character at 1 with nothing, which
    // leaves "a", and the newline asks ShouldReturn and adds no text.
    sim::Type(U"ax.\b\n");
    EXPECT_EQ(field.Text(), U"a");
    EXPECT_THAT(filter.calls, ElementsAre("change 0,0 1", "change 1,0 1", "change 1,0 1", "change 1,1 0", "return"));

    filter.allowEnd = false;
    TextField other;
    EXPECT_FALSE(other.BecomeFirstResponder()); // the field refuses to end editing
    EXPECT_TRUE(field.IsFirstResponder());
    filter.allowEnd = true;
    EXPECT_TRUE(other.BecomeFirstResponder());
    EXPECT_EQ(TextField::FirstResponder(), &other);
    EXPECT_TRUE(other.ResignFirstResponder());
    EXPECT_FALSE(events::KeyboardShown());
}

TEST_F(UiTest, ClearButtonShowsByItsModeAndClearsThroughTheDelegate) {
    struct Case {
        ClearButtonMode mode;
        bool whileEditing, otherwise;
    };
    // Each pass taps first while the field is not being edited. The tap succeeds only where the
    // mode shows the button then, and that empties the text. With Always the button must still
    // show afterwards although the field is empty, so it follows the mode and not the text.
    for (const Case c : {Case{ClearButtonMode::Never, false, false}, Case{ClearButtonMode::WhileEditing, true, false},
                         Case{ClearButtonMode::UnlessEditing, false, true}, Case{ClearButtonMode::Always, true, true}}) {
        TextField field;
        field.clearButtonMode = c.mode;
        field.SetText(U"ab");
        EXPECT_EQ(sim::TapClearButton(field), c.otherwise);
        ASSERT_TRUE(field.BecomeFirstResponder());
        EXPECT_EQ(field.ClearButtonShown(), c.whileEditing);
        EXPECT_EQ(field.Text(), c.otherwise ? U"" : U"ab");
    }
    TextField field;
    Filter filter;
    field.SetDelegate(&filter);
    field.clearButtonMode = ClearButtonMode::Always;
    field.SetText(U"abc");
    EXPECT_TRUE(sim::TapClearButton(field));
    EXPECT_EQ(field.Text(), U"");
    // Clearing is offered to the delegate as one change of the whole text: three characters from 0
    // replaced by none.
    EXPECT_THAT(filter.calls, ElementsAre("change 0,3 0"));
}

TEST_F(UiTest, TheControllerOnTopDecidesWhetherTheHomeIndicatorHides) {
    struct Hiding : ViewController {
        bool PrefersHomeIndicatorAutoHidden() const override { return true; }
    } hiding;
    ViewController plain;
    EXPECT_FALSE(Window::Key().HomeIndicatorAutoHidden()); // no root
    Window::Key().SetRootViewController(&hiding);
    EXPECT_TRUE(Window::Key().HomeIndicatorAutoHidden());
    // The presented controller now gives the answer, and plain keeps the default of not hiding.
    // Dismissing it hands the decision back to the root.
    hiding.Present(&plain, false);
    EXPECT_FALSE(Window::Key().HomeIndicatorAutoHidden());
    hiding.DismissPresented(false);
    EXPECT_TRUE(Window::Key().HomeIndicatorAutoHidden());
    Window::Key().SetRootViewController(nullptr);
}

TEST_F(UiTest, ASecureFieldShowsBulletsAndKeepsItsText) {
    TextField field;
    field.SetText(U"pin7");
    EXPECT_EQ(field.DisplayedText(), U"pin7");
    field.secureTextEntry = true;
    // One bullet stands for each of the four characters. Only the displayed text changes, and it
    // follows the flag although the text was set earlier.
    EXPECT_EQ(field.DisplayedText(), U"\u2022\u2022\u2022\u2022");
    EXPECT_EQ(field.Text(), U"pin7");
}

} // namespace
} // namespace hostkit::ui
