#include "hostkit/web/Web.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

namespace hostkit::web {
namespace {

struct Recorder : Delegate {
    std::vector<std::string> events;
    std::string cancelPrefix = "consent://";
    Policy DecidePolicy(NavigationType, const std::string& url) override {
        events.push_back("decide " + url);
        return url.rfind(cancelPrefix, 0) == 0 ? Policy::Cancel : Policy::Allow;
    }
    void DidFinish(const std::string& title) override { events.push_back("finish " + title); }
    void DidFailProvisional(int code, const std::string&) override {
        events.push_back("failProvisional " + std::to_string(code));
    }
    void DidFail(int code, const std::string& text) override { events.push_back("fail " + std::to_string(code) + " " + text); }
    void CreateWebView(const Config&, const std::string& url) override { events.push_back("window " + url); }
};

class WebTest : public hostkit::testing::HostTest {
protected:
    Recorder delegate;
};

TEST_F(WebTest, LoadsResolveAgainstTheSiteMapAndFiles) {
    settings::Override("sim.webview.sites",
                       {{"https://a.test/", {{"title", "A"}}}, {"https://down.test/", {{"failCode", -1009}}}});
    roots.WriteContent("page.html", "<p>hi</p>");
    WebView view;
    view.SetDelegate(&delegate);
    for (const std::string& url : std::vector<std::string>{"https://a.test/", "https://down.test/", "https://unknown.test/",
                                  "file://" + roots.Content() + "/page.html", "file:///no/such.html"})
        view.LoadURL(url);
    EXPECT_TRUE(delegate.events.empty()); // nothing before the main queue runs
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"decide https://a.test/", "finish A", "decide https://down.test/",
                                        "failProvisional -1009", "decide https://unknown.test/",
                                        "failProvisional -1003", "decide file://" + roots.Content() + "/page.html",
                                        "finish ", "decide file:///no/such.html", "failProvisional 260"}));
    EXPECT_EQ(sim::LastHTML(view), "<p>hi</p>");
    EXPECT_EQ(record::Calls("sim.webview").size(), 5u);
}

TEST_F(WebTest, ScriptedNavigationsScriptsAndFailures) {
    WebView view(Config{true, {"x"}});
    view.SetDelegate(&delegate);
    view.LoadHTML("<html/>", "file:///base/");
    sim::Navigate(view, "consent://?action=x");                   // cancelled by the policy
    sim::Navigate(view, "https://popup.test/", NavigationType::LinkActivated, false);
    sim::Fail(view, -999, "cancelled");
    view.EvaluateScript("go();");
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"finish ", "decide consent://?action=x",
                                                         "window https://popup.test/", "fail -999 cancelled"}));
    EXPECT_EQ(sim::Scripts(view), std::vector<std::string>{"go();"});
    EXPECT_EQ(sim::LastHTML(view), "<html/>");
    EXPECT_TRUE(view.config().popupsWithoutGesture);
}

TEST_F(WebTest, NothingReachesAViewThatHasGone) {
    {
        WebView view;
        view.SetDelegate(&delegate);
        view.LoadURL("https://a.test/");
    }
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_TRUE(delegate.events.empty());
}

} // namespace
} // namespace hostkit::web
