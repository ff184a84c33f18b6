/*
 * Runs a web view, a tracking permission proxy and a string store against a simulated host whose
 * settings, log and UI calls the tests can set or read. The web view tests load a page through
 * Show(), drive it by script and compare the collected callbacks and opened URLs. Work finishes
 * asynchronously there, so a check follows a WaitFor() or Drain(). The proxy and the store are
 * shared instances that outlive a test, which is why their tests put back the minimum version or
 * clear the stored values before ending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/ScreenKit.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/WebPage.h"
#include "hostkit/ui/Ui.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/NamedClasses.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UCSStringStore.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UlqTrackingManagerProxy.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/webview.h"

namespace ulqcentralservices {
namespace {

using hostkit::dispatch::testing::Drain;
using hostkit::testing::Evaluate;
using hostkit::testing::WaitFor;

// The controller's pages run in the browser engine: a page in the content
// folder with links out of the application, and its own navigations made by
// its script.
class WebViewTest : public hostkit::testing::HostTest {
protected:
    WebViewTest() {
        hostkit::log::Capture(true);
        roots.WriteContent("page/index.html",
                           "<html><head><title>Page</title></head><body style='margin:0;background:#1f8a4c'>"
                           "<a id='out' href='https://elsewhere.test/x' target='_blank' "
                           "style='display:block;height:40px'>out</a></body></html>");
        page = "file://" + roots.Content() + "/page/index.html";
        // The first callback supplies a made-up non-null pointer; the second records each URL the
        // view hands to the system instead of opening it.
        view = std::make_shared<UCS_WebView>([] { return reinterpret_cast<void*>(0x20); },
                                             [this](const std::string& url) { opened.push_back(url); });
    }
    // Usable only while the view has a controller. After a close view->controller() is empty, so a
    // test that looks further must hold the controller itself.
    hostkit::web::WebView& Page() { return view->controller()->webView().webView(); }
    // Returns once the page is on screen or the callback has run, whichever comes first, so a load
    // that fails does not wait for a presentation. Each callback is stored as "result|error": a
    // close ends with the bar, a failure starts with it.
    void Show(const std::string& url, const Json& config) {
        view->show(url, config, [this](const std::string& result, const std::string& error) {
            results.push_back(result + "|" + error);
        });
        ASSERT_TRUE(WaitFor([&] { return !results.empty() || (view->controller() && view->controller()->presented()); }));
    }
    // The page sends itself to url.
    void Navigate(const std::string& url) { Navigate(Page(), url); }
    // Dumping the URL as JSON quotes and escapes it, which makes it a valid script string.
    static void Navigate(hostkit::web::WebView& page, const std::string& url) {
        Evaluate(page, "window.location.href = " + Json(url).dump());
    }
    size_t UiCalls() { return hostkit::record::Calls("ui").size(); }
    // How often the controller ran its page script, once per finished load
    // (the test's own scripts, such as a navigation, are not counted).
    long InitScriptsRun() {
        const std::vector<std::string> scripts = hostkit::web::sim::Scripts(Page());
        return std::count(scripts.begin(), scripts.end(), kInitScript);
    }
    // What the controller makes of the "script" value init(). Scripts are compared as whole text,
    // so this must match to the character.
    static constexpr const char* kInitScript = "setTimeout(function(){init();}, 1);";

    std::string page;
    std::shared_ptr<UCS_WebView> view;
    std::vector<std::string> opened, results;
};

TEST_F(WebViewTest, SchemeClosesWithTheFullUrlOnce) {
    hostkit::ui::ViewController game;
    hostkit::ui::Window::Key().SetRootViewController(&game);
    Show(page, {{"scheme", "ulq://"}, {"script", "init()"}});
    EXPECT_EQ(UiCalls(), 1u); // presented after the load finished
    // Presented over the game, the page's panel fills the screen.
    ASSERT_NE(game.Presented(), nullptr);
    EXPECT_EQ(hostkit::ui::FrameOnScreen(Page().View()), hostkit::ui::InterfaceBounds());
    EXPECT_EQ(hostkit::web::sim::Scripts(Page()), std::vector<std::string>{kInitScript});
    // An ordinary navigation is allowed and loads again; until its load has
    // finished, a tap may land in the page it replaces.
    Navigate(page);
    EXPECT_TRUE(WaitFor([&] { return InitScriptsRun() == 2; }));
    EXPECT_EQ(UiCalls(), 1u); // a shown page is not presented again
    // What covers the game is the page: its own green under its link (once
    // it has painted more than its first blank frame).
    EXPECT_TRUE(WaitFor([] {
        const hostkit::gl::testing::Frame shown = hostkit::ui::screenkit::PresentGameFrame();
        // The link takes the top 40 pixels, so colour is sampled from y = 60 down: 1024 x 708 =
        // 724,992 pixels, of which more than 716,800 must be near the page's #1f8a4c.
        return hostkit::ui::screenkit::Covered(shown, {0, 0, 1024, 768}) > 0.99 &&
               hostkit::ui::screenkit::PixelsNear(shown, {0, 60, 1024, 708}, 0xFF1F8A4Cu, 8) > 1024 * 700;
    }));
    ASSERT_TRUE(hostkit::testing::Tap(Page(), "#out")); // a new window: to the system
    EXPECT_TRUE(WaitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<std::string>{"https://elsewhere.test/x"});
    Navigate("ulq://close?reason=done");
    EXPECT_TRUE(WaitFor([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"ulq://close?reason=done|"});
    EXPECT_EQ(UiCalls(), 2u); // dismissed
    EXPECT_FALSE(view->controller());
    EXPECT_EQ(game.Presented(), nullptr);
    EXPECT_FALSE(hostkit::ui::ScreenDraws());
    EXPECT_LT(hostkit::ui::screenkit::Covered(hostkit::ui::screenkit::PresentGameFrame(), {0, 0, 1024, 768}), 0.01);
    // The game controller is a local object, so the window must let go of it before the test
    // returns.
    hostkit::ui::Window::Key().SetRootViewController(nullptr);
}

TEST_F(WebViewTest, NoSchemeNeverClosesByNavigation) {
    Show(page, Json::object());
    Navigate("ulq://close");
    Evaluate(Page(), "1"); // the navigation has been decided
    // Lets queued callbacks run first; otherwise a wrong close could still be pending and the
    // empty results would prove nothing.
    ASSERT_TRUE(Drain());
    EXPECT_TRUE(results.empty()) << ::testing::PrintToString(results);
    EXPECT_TRUE(view->controller()->presented());
}

TEST_F(WebViewTest, MissingFileFailsWithoutPresenting) {
    Show("file://" + roots.Content() + "/none.html", {{"scheme", "ulq://"}});
    EXPECT_EQ(results, std::vector<std::string>{"|The file \"none.html\" couldn't be opened because there is no such file."});
    EXPECT_EQ(UiCalls(), 0u);
}

TEST_F(WebViewTest, FailureAfterShowingThenOneCloseWithoutSecondCallback) {
    Show(page, {{"scheme", "ulq://"}});
    // Held here so the controller can still be questioned after the view has dropped it.
    auto controller = view->controller();
    hostkit::web::sim::Fail(Page(), -1005, "The network connection was lost.");
    ASSERT_TRUE(Drain());
    EXPECT_EQ(results, std::vector<std::string>{"|The network connection was lost."});
    EXPECT_TRUE(controller->presented()); // the page stays on screen
    // The failure has already used up the callback. The scheme must still dismiss the page, but
    // without adding a second result.
    Navigate(controller->webView().webView(), "ulq://close");
    EXPECT_TRUE(WaitFor([&] { return !controller->presented(); }));
    EXPECT_EQ(results.size(), 1u);
}

class TrackingProxyTest : public hostkit::testing::HostTest {};

TEST_F(TrackingProxyTest, AvailabilityAndStatus) {
    auto& proxy = UlqTrackingManagerProxy::sharedInstance();
    struct Case {
        const char* os;
        bool present, described, available;
    };
    // All three conditions must hold: the framework is present, a usage description exists and the
    // system is at least 14.5. Version parts compare in order, so 14.4.9 is too old despite its 9.
    // Each of the other two refusals lacks one of the remaining conditions.
    for (Case c : {Case{"14.4.9", true, true, false}, Case{"14.5", true, true, true}, Case{"17.1.2", true, false, false},
                   Case{"15.0", false, true, false}}) {
        hostkit::settings::Override("device.systemVersion", c.os);
        hostkit::settings::Override("privacy.attPresent", c.present);
        hostkit::settings::Override("privacy.attUsageDescription", c.described);
        EXPECT_EQ(proxy.available(), c.available) << c.os;
    }
    hostkit::settings::Override("privacy.attPresent", true);
    hostkit::settings::Override("privacy.attUsageDescription", true);
    hostkit::settings::Override("privacy.att", 2);
    EXPECT_EQ(proxy.trackingAuthorizationStatus(), 2u);
    proxy.setMinOSForIDFAConsentFlowMajor(16, 0, 0); // the 15.0 device is now too old
    EXPECT_FALSE(proxy.available());
    // The setting still says 2, but an unavailable proxy reports 0 without regard to it.
    EXPECT_EQ(proxy.trackingAuthorizationStatus(), 0u);
    std::atomic<int> calls{0};
    proxy.requestTrackingAuthorizationWithObject([&](unsigned long) { ++calls; });
    ASSERT_TRUE(Drain());
    EXPECT_EQ(calls, 0); // not available: nothing asked
    // The proxy is shared, so a minimum left at 16 would carry over into later tests.
    proxy.setMinOSForIDFAConsentFlowMajor(14, 5, 0);
}

class StringStoreTest : public hostkit::testing::HostTest {
protected:
    StringStoreTest() { hostkit::log::Capture(true); }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& line : hostkit::log::Take()) out.push_back(line.text);
        return out;
    }
};

TEST_F(StringStoreTest, PluginsAndClearing) {
    auto& store = UCSStringStore::Instance();
    EXPECT_EQ(NamedClasses::instance<UCSStringStore>("UCSStringStore"), &store);
    // The name is registered, but asking for it as another type gives null, not a wrongly cast
    // pointer.
    EXPECT_EQ(NamedClasses::instance<int>("UCSStringStore"), nullptr);
    // Keys "*init" and "*destroy" act as commands whose value names a plugin. A repeated init is
    // only logged, and so is a destroy for an unknown name, which leaves UserID in place.
    // Destroying the initialized plugin clears the stored values.
    store.set("*init", std::string("ulqads"));
    store.set("*init", std::string("ulqads"));
    store.set("UserID", std::string("u1"));
    store.set("*destroy", std::string("nobody"));
    EXPECT_EQ(store.get("UserID"), "u1"); // read after the writes sees them
    store.set("*destroy", std::string("ulqads"));
    EXPECT_EQ(store.get("UserID"), std::nullopt);
    store.set("*destroy", std::string("ulqads"));
    store.set("k", std::string("v"));
    store.set("k", std::nullopt);
    EXPECT_EQ(store.get("k"), std::nullopt);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"SS: ulqads is already initialized", "SS: Unsupported plugin: nobody",
                                                 "SS: clear", "SS: ulqads has not been initialized", "SS: clear"}));
}

TEST_F(StringStoreTest, ConcurrentReadersAndWriters) {
    auto& store = UCSStringStore::Instance();
    store.set("*init", std::string("ulqanalytics"));
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    // Each writer has its own key, so nobody else can change it between set and get, and the value
    // read back must be equal. The index is captured by value because the loop variable changes
    // while the threads run.
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&, w] {
            for (int n = 0; n < 500; ++n) {
                const std::string value = std::to_string(w) + ":" + std::to_string(n);
                store.set("shared" + std::to_string(w), value);
                if (store.get("shared" + std::to_string(w)) != value) torn = true; // own write seen at once
            }
        });
    for (int r = 0; r < 3; ++r)
        threads.emplace_back([&] {
            for (int n = 0; n < 500; ++n) {
                auto value = store.get("shared0");
                // No value is fine, since a reader may run before the first write. Any value
                // present must start with "0:", as only writer 0 uses this key.
                if (value && value->rfind("0:", 0) != 0) torn = true;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(torn);
    // Writer 1 counts n from 0 to 499, so its last write must be the one that remains.
    EXPECT_EQ(store.get("shared1"), "1:499");
    store.set("*destroy", std::string("ulqanalytics"));
    EXPECT_EQ(store.get("shared1"), std::nullopt);
}

} // namespace
} // namespace ulqcentralservices
