#include "hostkit/record/Record.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Gesture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace hostkit::ui {
namespace {

class GestureTest : public hostkit::testing::HostTest {};

TEST_F(GestureTest, ATapRunsTheViewsRecognisersOnlyWhenATouchCanReachIt) {
    View parent, child;
    child.name = "target";
    int taps = 0;
    auto recognizer = std::make_unique<TapGestureRecognizer>(child, [&] { ++taps; });
    EXPECT_FALSE(sim::Tap(child)) << "not in the window";
    parent.AddSubview(&child);
    Window::Key().AddSubview(&parent);
    const struct {
        const char* what;
        std::function<void()> change;
        bool taken;
    } cases[] = {
        {"shown", [] {}, true},
        {"hidden parent", [&] { parent.hidden = true; }, false},
        {"transparent", [&] { child.alpha = 0.01f; }, false},
        {"faint but visible", [&] { child.alpha = 0.02f; }, true},
        {"parent refusing touches", [&] { parent.userInteraction = false; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        parent.hidden = false;
        parent.userInteraction = true;
        child.alpha = 1;
        c.change();
        const int before = taps;
        EXPECT_EQ(sim::Tap(child), c.taken);
        EXPECT_EQ(taps - before, c.taken ? 1 : 0);
    }
    EXPECT_FALSE(sim::Tap(parent)) << "a recogniser answers for its own view only";
    recognizer.reset();
    EXPECT_FALSE(sim::Tap(child)) << "a destroyed recogniser is detached";
    EXPECT_EQ(record::Calls("ui").back().name, "tap");
    EXPECT_EQ(record::Calls("ui").back().args, Value("target"));
}

TEST_F(GestureTest, AnActionMayDestroyTheOtherRecogniserOfItsView) {
    View view;
    Window::Key().AddSubview(&view);
    std::unique_ptr<TapGestureRecognizer> second;
    int secondRuns = 0;
    TapGestureRecognizer first(view, [&] { second.reset(); });
    second = std::make_unique<TapGestureRecognizer>(view, [&] { ++secondRuns; });
    EXPECT_TRUE(sim::Tap(view));
    EXPECT_EQ(secondRuns, 0);
}

} // namespace
} // namespace hostkit::ui
