#include "hostkit/clock/Clock.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/ActivityIndicator.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/Animate.h"
#include "hostkit/ui/MotionEffect.h"
#include "hostkit/ui/Picker.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/Tree.h"

#include <gtest/gtest.h>

namespace hostkit::ui {
namespace {

class SceneTest : public hostkit::testing::HostTest {};

TEST_F(SceneTest, AlertsWaitForTheButtonATestPresses) {
    std::vector<int> answers;
    ShowAlert("Thanks", "Bought", {"OK"}, [&](int i) { answers.push_back(i); });
    ShowAlert("Upgrade?", "", {"Cancel", "Upgrade", "Later"}, [&](int i) { answers.push_back(10 + i); });
    ASSERT_EQ(AlertView::Showing().size(), 2u);
    EXPECT_EQ(AlertView::Showing()[1]->buttons, (std::vector<std::string>{"Cancel", "Upgrade", "Later"}));
    AlertView::Showing()[1]->DismissWithClickedButtonIndex(1, true);
    EXPECT_EQ(answers, std::vector<int>{11});
    ASSERT_EQ(AlertView::Showing().size(), 1u);
    EXPECT_EQ(AlertView::Showing()[0]->title, "Thanks");
    const std::vector<record::Call> calls = record::Calls("ui");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "alert");
    EXPECT_EQ(calls[0].args.Find("message")->AsText(), "Bought");

    hostkit::testing::Reset();
    EXPECT_TRUE(AlertView::Showing().empty()) << "a reset forgets what nobody answered";
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(SceneTest, AnimationsChangeTheModelAtOnceAndThePictureOnTheClock) {
    Control view({0, 0, 20, 20});
    view.backgroundColor = Color::Grey(1.0);
    Window::Key().AddSubview(&view);
    bool finished = false;
    Animate(1.0, [&] { view.alpha = 0.2f; view.frame.x = 100; }, [&](bool done) { finished = done; });
    EXPECT_EQ(view.alpha, 0.2f) << "the view holds its end values";
    EXPECT_EQ(PresentationOf(view).frame.x, 0) << "the picture starts where it was";
    EXPECT_TRUE(Animating());

    // Halfway on the clock the picture is halfway (the curve eases in and out
    // around the middle): drawn at x 50, half faded.
    clock::testing::Advance(500);
    runloop::testing::RunUntilIdle();
    EXPECT_FALSE(finished);
    EXPECT_NEAR(PresentationOf(view).frame.x, 50, 0.5);
    EXPECT_NEAR(PresentationOf(view).alpha, 0.6, 0.01);
    std::vector<uint8_t> pixels(160 * 20 * 4, 0);
    Draw(Window::Key(), {pixels.data(), 160, 20}, 1.0f);
    const auto at = [&](int x) { return pixels.data() + size_t(10 * 160 + x) * 4; };
    EXPECT_EQ(at(10)[3], 0) << "no longer at its start";
    EXPECT_NEAR(at(60)[3], 0.6 * 255, 3) << "at its halfway frame, at its halfway alpha";
    EXPECT_EQ(at(110)[3], 0) << "not yet at its end";

    clock::testing::Advance(500);
    runloop::testing::RunUntilIdle();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(Animating());
    EXPECT_EQ(PresentationOf(view).frame.x, 100);
    ASSERT_EQ(record::Calls("ui").size(), 1u);
    EXPECT_EQ(record::Calls("ui")[0].args.AsDouble(), 1.0);

    // A value set again without an animation shows at once; a view that goes
    // while it animates takes its animation along.
    Animate(1.0, [&] { view.frame.x = 0; });
    view.frame.x = 30;
    EXPECT_EQ(PresentationOf(view).frame.x, 30);
    {
        Control gone({0, 0, 5, 5});
        Window::Key().AddSubview(&gone);
        Animate(1.0, [&] { gone.alpha = 0; });
    }
    EXPECT_FALSE(Animating());
    view.RemoveFromSuperview();
}

TEST_F(SceneTest, TheBusyIndicatorShowsWhileItAnimates) {
    ActivityIndicator large(ActivityIndicator::Style::WhiteLarge);
    EXPECT_EQ(large.frame, (Rect{0, 0, 37, 37}));
    EXPECT_EQ(ActivityIndicator().frame.w, 20);
    large.SetCenter({384, 512});
    EXPECT_EQ(large.frame.x, 384 - 18.5f);
    EXPECT_EQ(large.Center(), (Point{384, 512}));
    EXPECT_TRUE(large.hidden);
    large.StartAnimating();
    EXPECT_TRUE(large.IsAnimating());
    EXPECT_FALSE(large.hidden);
    large.StopAnimating();
    EXPECT_TRUE(large.hidden);
    large.SetHidesWhenStopped(false);
    large.StartAnimating();
    large.StopAnimating();
    EXPECT_FALSE(large.hidden);
}

TEST_F(SceneTest, TiltMovesAViewsPresentationByItsMotionEffects) {
    View anchor({0, 0, 0, 0});
    anchor.motionEffects = {{"center.x", MotionEffect::Axis::Horizontal, -51.2f, 51.2f},
                            {"center.y", MotionEffect::Axis::Vertical, 38.4f, -38.4f},
                            {"alpha", MotionEffect::Axis::Vertical, 0, 1}};
    EXPECT_EQ(PresentationCenter(anchor), (Point{0, 0})) << "a device lying still moves nothing";
    sim::SetTilt(1, 1);
    EXPECT_EQ(PresentationCenter(anchor), (Point{51.2f, -38.4f}));
    sim::SetTilt(-3, 0.5f);
    EXPECT_EQ(PresentationCenter(anchor), (Point{-51.2f, -19.2f}));
    EXPECT_EQ(anchor.Center(), (Point{0, 0})) << "the frame itself stays";
}

struct OneColumn : PickerDataSource {
    int NumberOfComponents(Picker&) override { return 1; }
    int NumberOfRows(Picker&, int) override { return 10; }
};

TEST_F(SceneTest, TheTreeShowsWhatEachViewShows) {
    ViewController root;
    Window::Key().SetRootViewController(&root);
    Button buy({10, 20, 100, 40});
    buy.name = "buy";
    buy.SetTitle("REMOVE ADS - $2.99", ControlState::Normal);
    buy.SetTitle("REMOVE ADS - Owned", ControlState::Disabled);
    buy.enabled = false;
    ActivityIndicator busy(ActivityIndicator::Style::WhiteLarge);
    busy.StartAnimating();
    OneColumn rows;
    Picker picker({0, 0, 100, 100});
    picker.dataSource = &rows;
    picker.ReloadAllComponents();
    picker.SelectRow(7, 0, false);
    root.view()->AddSubview(&buy);
    root.view()->AddSubview(&busy);
    root.view()->AddSubview(&picker);

    const Value tree = Tree();
    EXPECT_EQ(tree.Find("class")->AsText(), "Window");
    const Value& view = tree.Find("children")->List()->at(0);
    const Array& children = *view.Find("children")->List();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].Find("class")->AsText(), "Button");
    EXPECT_EQ(children[0].Find("name")->AsText(), "buy");
    EXPECT_EQ(children[0].Find("title")->AsText(), "REMOVE ADS - Owned");
    EXPECT_FALSE(children[0].Find("enabled")->AsBool(true));
    EXPECT_EQ(children[0].Find("frame")->List()->at(1).AsDouble(), 20);
    EXPECT_EQ(children[0].Find("children")->List()->at(0).Find("class")->AsText(), "Label") << "its title label";
    EXPECT_TRUE(children[1].Find("animating")->AsBool());
    EXPECT_FALSE(children[1].Find("hidden")->AsBool(true));
    EXPECT_EQ(children[2].Find("selected")->List()->at(0).AsInt(), 7);
}

} // namespace
} // namespace hostkit::ui
