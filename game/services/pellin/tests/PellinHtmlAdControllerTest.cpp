// The HTML ad controller through a test host that presents it over the
// window's root, its page in the browser engine.

#include <string>

#include <gtest/gtest.h>

#include "game/services/pellin/PellinHtmlAdController.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/ScreenKit.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/WebPage.h"
#include "hostkit/ui/Ui.h"

namespace Tandrel::ServicePlatform {
namespace {

using hostkit::web::NavigationType;
using hostkit::web::Policy;

// The ad: a link on a ground of its own colour.
constexpr const char* kAd = "<html><body style='margin:0;background:#c0306a'><a href='https://game.test'>Play</a>"
                            "</body></html>";

class PellinHtmlAdControllerTest : public hostkit::testing::HostTest {
protected:
    PellinHtmlAdControllerTest() {
        hostkit::ui::Window::Key().SetRootViewController(&root);
        controller.prepareToShow(kAd, [this] { ++closes; }, [this] { ++clicks; });
        root.Present(&controller, true);
    }
    ~PellinHtmlAdControllerTest() override { hostkit::ui::Window::Key().SetRootViewController(nullptr); }

    hostkit::ui::ViewController root;
    PellinHtmlAdController controller;
    int closes = 0;
    int clicks = 0;
};

TEST_F(PellinHtmlAdControllerTest, WebAddressesAndItsOwnDocumentLoadAndOnlyActivationsAreClicks) {
    const struct {
        NavigationType type;
        const char* url;
        Policy policy;
        bool click;
    } cases[] = {
        {NavigationType::LinkActivated, "https://game.test/store", Policy::Allow, true},
        {NavigationType::LinkActivated, "http://game.test/", Policy::Allow, true},
        {NavigationType::LinkActivated, "HTTPS://GAME.TEST/", Policy::Allow, true},
        {NavigationType::FormSubmitted, "https://game.test/form", Policy::Allow, true},
        {NavigationType::FormResubmitted, "https://game.test/form", Policy::Allow, true},
        {NavigationType::BackForward, "https://game.test/", Policy::Allow, false},
        {NavigationType::Reload, "about:blank", Policy::Allow, false},
        {NavigationType::Other, "about:blank#offer", Policy::Allow, false},
        {NavigationType::Other, "https://game.test/pixel", Policy::Allow, false},
        // Other schemes never load, and tapping them is no click.
        {NavigationType::LinkActivated, "javascript:alert(1)", Policy::Cancel, false},
        {NavigationType::LinkActivated, "file:///etc/passwd", Policy::Cancel, false},
        {NavigationType::LinkActivated, "itms-apps://apps.example/id1", Policy::Cancel, false},
        {NavigationType::FormSubmitted, "data:text/html,<b>x</b>", Policy::Cancel, false},
        {NavigationType::Other, "about:blankish", Policy::Cancel, false},
        {NavigationType::LinkActivated, "httpx://game.test", Policy::Cancel, false},
        {NavigationType::LinkActivated, "", Policy::Cancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const int before = clicks;
        EXPECT_EQ(controller.DecidePolicy(c.type, c.url), c.policy);
        EXPECT_EQ(clicks - before, c.click ? 1 : 0);
    }
}

TEST_F(PellinHtmlAdControllerTest, ThePagesLinksReachTheControllerEveryTime) {
    EXPECT_EQ(hostkit::web::sim::LastHTML(controller.webView()), kAd);
    const auto loads = hostkit::record::Calls("sim.webview");
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.front().name, "LoadHTML");
    EXPECT_EQ(loads.front().args.Find("base")->AsText(), "");
    for (int i = 0; i < 3; ++i) hostkit::web::sim::Navigate(controller.webView(), "https://game.test/store");
    hostkit::web::sim::Navigate(controller.webView(), "file:///etc/passwd");
    ASSERT_TRUE(hostkit::dispatch::testing::Drain());
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(closes, 0);
}

TEST_F(PellinHtmlAdControllerTest, CloseDismissesFirstAndThenCallsTheCloseFunctionOnce) {
    // The ad has loaded: the run loop below waits for nothing of the engine's.
    ASSERT_TRUE(hostkit::testing::WaitFor([] { return hostkit::runloop::OperationsInFlight() == 0; }));
    EXPECT_EQ(controller.rightBarButtonItem().systemItem, PellinHtmlAdController::kStopSystemItem);
    controller.rightBarButtonItem().action();
    EXPECT_EQ(root.Presented(), nullptr);
    EXPECT_EQ(closes, 0); // not before the dismissal has completed
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(clicks, 0);
}

// Shown over the game, the screen holds the ad's page; closed, the game again.
TEST_F(PellinHtmlAdControllerTest, TheAdsPageIsDrawnOverTheGameUntilItIsClosed) {
    using namespace hostkit::ui::screenkit;
    const hostkit::ui::Rect area = hostkit::ui::FrameOnScreen(controller.webViewArea());
    ASSERT_GT(area.w * area.h, 0);
    // The page's ground below its link's line fills the area, once the page
    // has painted more than its first blank frame.
    const hostkit::ui::Rect ground{area.x, area.y + 40, area.w, area.h - 40};
    EXPECT_TRUE(hostkit::testing::WaitFor(
        [&] { return PixelsNear(PresentGameFrame(), ground, 0xFFC0306Au, 8) > 0.99 * ground.w * ground.h; }));
    controller.rightBarButtonItem().action();
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(closes, 1);
    EXPECT_LT(Covered(PresentGameFrame(), area), 0.01);
}

TEST_F(PellinHtmlAdControllerTest, TheWebViewFillsTheViewAndFollowsItOnRotation) {
    ASSERT_EQ(controller.webViewArea().Superview(), controller.view());
    EXPECT_EQ(controller.webViewArea().frame, controller.view()->frame);
    controller.view()->frame = {0, 0, 768, 1024};
    controller.WillRotate(hostkit::ui::kPortrait, 0.3);
    EXPECT_EQ(controller.webViewArea().frame, (hostkit::ui::Rect{0, 0, 768, 1024}));
}

} // namespace
} // namespace Tandrel::ServicePlatform
